#pragma once

// Reads back the first sheet of an .xlsx file for the export tests: the file is a zip of XML
// parts, taken out with `unzip -p`. Each cell keeps what the spreadsheet program will see: its
// text or number and the number format of its style.

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

namespace qm::test {

struct CelulaXlsx {
    bool numerica = false;
    double numero = 0;
    QString texto;
    QString formato;  // number format code ("dd/mm/yyyy", "#,##0.00"); empty for "General"
};

class LeitorXlsx {
public:
    explicit LeitorXlsx(const QString& arquivo)
    {
        QStringList compartilhadas;
        {
            QXmlStreamReader x(parte(arquivo, QStringLiteral("xl/sharedStrings.xml"), false));
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("si"))
                    compartilhadas << textoDe(x, QStringLiteral("si"));
            }
        }
        QHash<int, QString> codigos{{14, QStringLiteral("m/d/yyyy")}};
        QStringList formatosXf;
        {
            QXmlStreamReader x(parte(arquivo, QStringLiteral("xl/styles.xml")));
            bool emCellXfs = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                    codigos.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   x.attributes().value(QLatin1String("formatCode")).toString());
                else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                    emCellXfs = true;
                else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                    emCellXfs = false;
                else if (emCellXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
                    formatosXf << codigos.value(x.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        }
        QXmlStreamReader x(parte(arquivo, QStringLiteral("xl/worksheets/sheet1.xml")));
        static const QRegularExpression ref(QStringLiteral("^([A-Z]+)([0-9]+)$"));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != QLatin1String("c"))
                continue;
            const auto m = ref.match(x.attributes().value(QLatin1String("r")).toString());
            const QString tipo = x.attributes().value(QLatin1String("t")).toString();
            const int estilo = x.attributes().value(QLatin1String("s")).toInt();
            int coluna = 0;
            for (const QChar l : m.captured(1))
                coluna = coluna * 26 + (l.unicode() - 'A' + 1);
            const QString v = textoDe(x, QStringLiteral("c"));
            CelulaXlsx cel;
            if (tipo == QLatin1String("s"))
                cel.texto = compartilhadas.value(v.toInt());
            else if (tipo == QLatin1String("inlineStr") || tipo == QLatin1String("str"))
                cel.texto = v;
            else if (!v.isEmpty()) {
                cel.numerica = true;
                cel.numero = v.toDouble();
            } else {
                continue;  // a blank cell with a style only
            }
            cel.formato = formatosXf.value(estilo);
            celulas_[m.captured(2).toInt()][coluna] = cel;
        }
        EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    }

    // Rows and columns count from 1, as the spreadsheet shows them.
    const QMap<int, QMap<int, CelulaXlsx>>& linhas() const { return celulas_; }
    CelulaXlsx celula(int linha, int coluna) const { return celulas_.value(linha).value(coluna); }
    // The row whose first cell reads `texto`; 0 when none.
    int linhaCom(const QString& texto, int aPartirDe = 1) const
    {
        for (auto it = celulas_.lowerBound(aPartirDe); it != celulas_.end(); ++it)
            if (it->value(1).texto == texto)
                return it.key();
        return 0;
    }

    // The date a spreadsheet shows for a serial number (days since 30/12/1899).
    static QDate data(double serial) { return QDate(1899, 12, 30).addDays(qint64(serial)); }

private:
    static QByteArray parte(const QString& arquivo, const QString& nome, bool obrigatoria = true)
    {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, nome});
        p.waitForFinished(60000);
        if (obrigatoria)
            EXPECT_EQ(p.exitCode(), 0) << nome.toStdString() << ": " << p.readAllStandardError().toStdString();
        return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    }

    // The text inside the element `nome` the reader stands on, up to its end.
    static QString textoDe(QXmlStreamReader& x, const QString& nome)
    {
        QString t;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isCharacters())
                t += x.text();
            else if (x.isEndElement() && x.name() == nome)
                break;
        }
        return t;
    }

    QMap<int, QMap<int, CelulaXlsx>> celulas_;
};

} // namespace qm::test
