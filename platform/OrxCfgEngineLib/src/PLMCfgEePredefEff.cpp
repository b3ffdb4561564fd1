/*
 * Builds an effectivity that also carries a publication status, an operation handler type and a
 * defined flag, and renders them as text. The constructors taking raw bytes wrap them in a
 * PLMCfgInGuid and delegate to the matching GUID constructor, so the members are set in two places
 * only.
 */
#include "PLMCfgEePredefEff.h"

#include "PLMCfgEeExpression.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEePredefEff, PLMCfgEeEffectivity)

PLMCfgEePredefEff::PLMCfgEePredefEff(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid,
                                     PublicationStatus in_status, OperationHandlerType in_type)
    : PLMCfgEeEffectivity(in_name, in_guid), m_status(in_status), m_type(in_type), m_defined(true) {}

PLMCfgEePredefEff::PLMCfgEePredefEff(const PLMCfgInString& in_name, const unsigned char* in_guidBytes,
                                     PublicationStatus in_status, OperationHandlerType in_type)
    : PLMCfgEePredefEff(in_name, PLMCfgInGuid(in_guidBytes), in_status, in_type) {}

// The caller gives no status here, so it starts as UNPUBLISHED. Any non-zero in_defined counts as
// defined: 2 gives true, 0 gives false.
PLMCfgEePredefEff::PLMCfgEePredefEff(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid,
                                     unsigned char in_defined, OperationHandlerType in_type)
    : PLMCfgEeEffectivity(in_name, in_guid), m_status(UNPUBLISHED), m_type(in_type), m_defined(in_defined != 0) {}

PLMCfgEePredefEff::PLMCfgEePredefEff(const PLMCfgInString& in_name, const unsigned char* in_guidBytes,
                                     unsigned char in_defined, OperationHandlerType in_type)
    : PLMCfgEePredefEff(in_name, PLMCfgInGuid(in_guidBytes), in_defined, in_type) {}

PLMCfgEePredefEff::~PLMCfgEePredefEff() = default;

PLMCfgInString PLMCfgEePredefEff::toString() const {
  static const char* const statuses[] = {"UNPUBLISHED", "OFFICIALIZED", "REJECTED"};
  PLMCfgInString text = PLMCfgEeDicoObject::toString();
  text += " status=";
  // The range test protects the array index, so an out-of-range status prints as "?". The order of
  // the table must match the enum values.
  text += (m_status >= UNPUBLISHED && m_status <= REJECTED) ? statuses[m_status] : "?";
  text += m_type == TYPE_GLOBAL ? " type=TYPE_GLOBAL" : " type=TYPE_IN_CONTEXT";
  if (m_defined) text += " defined";
  if (getExpr()) {
    text += ": ";
    text += getExpr()->toString();
  }
  return text;
}
