// ORXCfgExpressionHelper: the class's trace channel; its services live in the
// ORXCfgExpressionHelper*.cpp files of their concern.
#include "ORXCfgExpressionHelper.h"

#include "ORXCfgTrace.h"

ORX_CFG_TRACE_SHARED_CHANNEL(ORXCfgExpressionHelper)
