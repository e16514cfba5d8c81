/*
 * Builds the single scratch query on dmConexao()'s connection when dmFuncoes is first called.
 */
#include "DataModuleFuncoes.h"

#include "DataModuleConexao.h"

TdmFuncoes::TdmFuncoes()
    : SQLDataSet(dmConexao()->SQLCHA)
{
}

TdmFuncoes* dmFuncoes()
{
    static TdmFuncoes instance;
    return &instance;
}
