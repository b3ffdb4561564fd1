// Every operation of the list is built here once and exported. No statics.
#include "ORXListValORXCfgExpressionData.h"

template class ORXListVal<ORXCfgExpressionData>;
