/*
 * Creates a named value tied to its selection variable; the name and GUID are kept by the
 * dictionary object base.
 */
#include "PLMCfgEeSelectionValue.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeSelectionValue, PLMCfgEeDicoObject)

PLMCfgEeSelectionValue::PLMCfgEeSelectionValue(PLMCfgEeSelectionVar& in_variable, const PLMCfgInString& in_name,
                                               const PLMCfgInGuid& in_guid)
    : PLMCfgEeDicoObject(in_name, in_guid), m_variable(in_variable) {}

PLMCfgEeSelectionValue::~PLMCfgEeSelectionValue() = default;
