/*
 * Gathers four setting values, three from this file's variables and one from the transaction
 * factory, into one struct returned by value.
 */
#include "ORXCfgLoadTimeSettings.h"

#include "ORXCfgExpressionTransactionFactoryImpl.h"
#include "ORXCfgFileStatics.h"

ORX_CFG_SETTING_DECOUPLING()
ORX_CFG_SETTING_SMOOTH_MIGRATION()
ORX_CFG_SETTING_BRANCHING_VAR()

ORXCfgLoadTimeSettings ORXCfgLoadTimeSettings::AsRead() {
  return ORXCfgLoadTimeSettings{_Decoupling, _SmoothMigration,
                                ORXCfgExpressionTransactionFactoryImpl::XMLDictionarySetting(), s_BranchingVar};
}
