/*
 * Ties an option to the category given at construction, and passes its name and GUID to the
 * dictionary base.
 */
#include "PLMCfgEeCatOptionVar.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeCatOptionVar, PLMCfgEeDicoObject)

PLMCfgEeCatOptionVar::PLMCfgEeCatOptionVar(PLMCfgEeCategory& in_category, const PLMCfgInString& in_name,
                                           const PLMCfgInGuid& in_guid)
    : PLMCfgEeDicoObject(in_name, in_guid), m_category(in_category) {}

PLMCfgEeCatOptionVar::~PLMCfgEeCatOptionVar() = default;
