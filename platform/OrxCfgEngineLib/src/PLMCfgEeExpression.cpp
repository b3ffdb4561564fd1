/*
 * Supplies the type definition and default destructor of the expression base.
 */
#include "PLMCfgEeExpression.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeExpression, PLMCfgInObject)

PLMCfgEeExpression::~PLMCfgEeExpression() = default;
