#pragma once
// The file statics shared by the source files of ORXCfgExpressionHelper
// (ORXCfgExpressionHelper*.cpp), declared once here: the class's one trace
// channel (defined in ORXCfgExpressionHelper.cpp), the domain and reviewer
// names, and the load-time settings read by the helper's services.
#include "ORXCfgFileStatics.h"
#include "ORXCfgTrace.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL_OF(ORXCfgExpressionHelper)
ORX_CFG_SETTING_DECOUPLING()
ORX_CFG_SETTING_SMOOTH_MIGRATION()
