/*
 * Defines the defaulted constructor and destructor out of line, nothing more.
 */
#include "PLMCfgXMLV2ExpressionData.h"

PLMCfgXMLV2ExpressionData::PLMCfgXMLV2ExpressionData() = default;
PLMCfgXMLV2ExpressionData::~PLMCfgXMLV2ExpressionData() = default;
