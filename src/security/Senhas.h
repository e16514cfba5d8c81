#pragma once

// How a user's password is kept in usuarios.senha.
//
// What is stored is a salted, deliberately slow hash (Argon2id, libsodium's crypto_pwhash_str
// format: "$argon2id$v=19$m=...,t=...,p=...$salt$hash"), of the login followed by the password,
// both upper case as the screens type them. The salt makes equal passwords hash differently, and
// putting the login in means a hash copied from another user's row does not open this one.
//
// Databases written by older installations hold instead the MD5 of the same text (GeraMD5,
// 32 upper-case hexadecimal digits). Such a digest is still accepted, and the caller is told to
// replace it by the safe form once the password is known to be right.

#include <QString>

// The text to store for `Login` and `Senha`. Throws qm::DbError when the hash cannot be made
// (the machine is out of memory for it).
QString GeraHashSenha(const QString& Login, const QString& Senha);

struct ConferenciaSenha {
    bool confere = false;          // the password is the one stored
    bool precisaAtualizar = false; // it is right, but the stored form should be made anew
};

// Whether `Login` and `Senha` are what `Armazenada` was made from. Anything that is neither the
// safe form nor an MD5 digest (an empty column, text edited by hand) never matches.
ConferenciaSenha ConfereSenha(const QString& Login, const QString& Senha, const QString& Armazenada);

// Every check costs the work of one hash verification, whatever is stored (the old MD5 form and
// text that is no hash included): the time a login takes must not tell whether the login exists or
// in which form its password is kept.

// The same work as ConfereSenha, for a login no user has: Login and Senha are verified against a
// hash of no one's password.
void ConfereSenhaSemUsuario(const QString& Login, const QString& Senha);

// How many hash verifications were run so far: lets a test see that an attempt did the work.
quint64 VerificacoesHashSenha();

// Whether `Armazenada` is in the old MD5 form.
bool SenhaFormatoAntigo(const QString& Armazenada);

// The longest text GeraHashSenha gives; usuarios.senha must hold it.
constexpr int kTamanhoHashSenha = 255;
