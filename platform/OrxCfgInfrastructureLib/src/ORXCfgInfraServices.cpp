#include "ORXCfgInfraServices.h"

#include "ORXCfgBrowseServices.h"

#include "ORXGetEnv.h"

namespace {

bool IsSet(const char* in_name) { return ORXGetEnv(in_name) != nullptr; }

// Function-local statics: a caller's static initializer that runs before this
// file's own load-time read still sees the value read once.
bool DecouplingSwitch() {
  static const bool s_on = IsSet("CFG_DECOUPLING");
  return s_on;
}

bool BranchingSwitch() {
  static const bool s_on = IsSet("CFG_BRANCHING");
  return s_on;
}

// Read both switches when the library is loaded.
const bool s_readAtLoad = (DecouplingSwitch(), BranchingSwitch(), true);

}  // namespace

bool ORXCfgInfraServices::IsDecouplingActivated() { return DecouplingSwitch(); }

bool ORXCfgInfraServices::GetBranchingVar() { return BranchingSwitch(); }

HRESULT ORXCfgInfraServices::GetPLMID(const ORXBaseUnknown* in_pObject, ORXPLMID& out_id) {
  return ORXCfgBrowseServices::GetPLMID(in_pObject, out_id);
}
