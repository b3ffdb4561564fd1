#pragma once
// Load-time statics of the library's source files.
//
// Each source file makes its own statics at load, in this order and only the
// kinds it has: name texts, trace channel (ORXCfgTrace.h), object-modeler
// registrations (ORXCfgRegistration.h), engine type, settings, late type.
// Static initializers of one file run in the order they are written, and the
// files run in link order (alphabetical, as the build globs them), so a file
// keeps this order by writing the macros in it:
//
//   ORX_CFG_FILE_NAME_TEXTS()
//   ORX_CFG_TRACE_CHANNEL(ORXCfgEffectivityExpression)
//   ... registrations ...
//   ORX_CFG_SETTING_DECOUPLING()
//   ORX_CFG_SETTING_SMOOTH_MIGRATION()
//
// Every copy is const: read in place, never changed, destroyed at unload in
// the reverse order of construction.
#include "ORXCfgInfraServices.h"
#include "ORXGetEnv.h"
#include "ORXUnicodeString.h"

// The file's copy of the diversity-domain names (indexed by ORXCfgDiversityDomain,
// 0 to 5 only) and of the three reviewer names.
#define ORX_CFG_FILE_NAME_TEXTS()                                                      \
  namespace {                                                                          \
  const ORXUnicodeString CfgDiversityDomainName[6] = {                                 \
      "Unset", "DWS", "ConfigChange", "EngineeringActivation", "Evolution", "Variant"}; \
  const ORXUnicodeString CfgNotReviewerName("notReviewer");                            \
  const ORXUnicodeString CfgEvolutionReviewerName("evolutionReviewer");                \
  const ORXUnicodeString CfgVariantReviewerName("variantReviewer");                    \
  }

namespace ORXCfgSettings {

// An environment variable counts as set whenever ORXGetEnv answers a text,
// an empty one included.
inline unsigned char IsUnset(const char* in_variable) {
  return ORXGetEnv(in_variable) == nullptr ? 1 : 0;
}

inline unsigned char ReadDecoupling() {
  return ORXCfgInfraServices::IsDecouplingActivated() ? 1 : 0;
}
inline unsigned char ReadSmoothMigration() { return IsUnset("NotSmoothMigration"); }
inline unsigned char ReadXMLDictionary() { return IsUnset("CFG_NO_XMLDictionary"); }
inline unsigned char ReadBranchingVar() { return ORXCfgInfraServices::GetBranchingVar() ? 1 : 0; }

}  // namespace ORXCfgSettings

// The file's copy of one setting, read once at load.
#define ORX_CFG_SETTING_DECOUPLING() \
  namespace {                        \
  const unsigned char _Decoupling = ::ORXCfgSettings::ReadDecoupling(); \
  }
#define ORX_CFG_SETTING_SMOOTH_MIGRATION() \
  namespace {                              \
  const unsigned char _SmoothMigration = ::ORXCfgSettings::ReadSmoothMigration(); \
  }
#define ORX_CFG_SETTING_XML_DICTIONARY() \
  namespace {                            \
  const unsigned char CFG_XMLDictionary = ::ORXCfgSettings::ReadXMLDictionary(); \
  }
#define ORX_CFG_SETTING_BRANCHING_VAR() \
  namespace {                           \
  const unsigned char s_BranchingVar = ::ORXCfgSettings::ReadBranchingVar(); \
  }
