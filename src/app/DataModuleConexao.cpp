#include "DataModuleConexao.h"

TdmConexao* dmConexao()
{
    static TdmConexao instance;
    return &instance;
}
