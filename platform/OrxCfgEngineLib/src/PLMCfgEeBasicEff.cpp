/*
 * Registers the basic effectivity type under PLMCfgEeEffectivity, whose constructor receives the
 * name and GUID.
 */
#include "PLMCfgEeBasicEff.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeBasicEff, PLMCfgEeEffectivity)

PLMCfgEeBasicEff::PLMCfgEeBasicEff(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid)
    : PLMCfgEeEffectivity(in_name, in_guid) {}

PLMCfgEeBasicEff::~PLMCfgEeBasicEff() = default;
