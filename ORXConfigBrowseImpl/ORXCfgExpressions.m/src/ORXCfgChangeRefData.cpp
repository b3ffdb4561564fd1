// The change and DWS records. Neither writes trace.
#include "ORXCfgChangeRefData.h"
#include "ORXCfgDWSRefData.h"

#include "ORXCfgFileStatics.h"

ORX_CFG_FILE_NAME_TEXTS()

namespace {

// Makes a deep copy and keeps null as null, so a record without expression data copies to one
// without it, and no two records share one data object.
std::unique_ptr<ORXCfgExpressionData> CopyOf(const ORXCfgExpressionData* in_data) {
  return in_data ? std::make_unique<ORXCfgExpressionData>(*in_data) : nullptr;
}

// Appends one line: its label, then its value.
void AppendLine(ORXUnicodeString& io_text, const char* in_label, const ORXUnicodeString& in_value) {
  io_text += in_label;
  io_text += in_value;
  io_text += "\n";
}

}  // namespace

ORXCfgChangeRefData::ORXCfgChangeRefData(
    const ORXUnicodeString& in_name, const ORXUnicodeString& in_description,
    const ORXUnicodeString& in_uuid, const ORXUnicodeString& in_expressionBin,
    const ORXUnicodeString& in_compiledBin,
    const std::vector<ORXUnicodeString>& in_expressionCriteria,
    const std::vector<ORXUnicodeString>& in_expressionImpactingCriteria,
    const std::vector<ORXUnicodeString>& in_expressionCriteriaDictionaries,
    ORXICfgChangeApplicability::PublicationStatus in_publicationStatus,
    unsigned char in_inContextChange)
    : m_name(in_name),
      m_description(in_description),
      m_uuid(in_uuid),
      m_publicationStatus(in_publicationStatus),
      m_inContextChange(in_inContextChange) {
  // Both binaries must have text. With an expression binary but an empty compiled one, the three
  // criteria lists are dropped as well and m_pExpressionData stays null, so its users must test
  // it.
  if (in_expressionBin.GetLengthInChar() > 0 && in_compiledBin.GetLengthInChar() > 0)
    m_pExpressionData = std::make_unique<ORXCfgExpressionData>(
        in_expressionBin, in_compiledBin, in_expressionCriteria, in_expressionImpactingCriteria,
        in_expressionCriteriaDictionaries);
}

// Copies the given data whatever its lengths, so unlike the constructor above it always leaves a
// record with expression data.
ORXCfgChangeRefData::ORXCfgChangeRefData(
    const ORXUnicodeString& in_name, const ORXUnicodeString& in_description,
    const ORXUnicodeString& in_uuid, const ORXCfgExpressionData& in_expressionData,
    ORXICfgChangeApplicability::PublicationStatus in_publicationStatus,
    unsigned char in_inContextChange)
    : m_name(in_name),
      m_description(in_description),
      m_uuid(in_uuid),
      m_publicationStatus(in_publicationStatus),
      m_inContextChange(in_inContextChange),
      m_pExpressionData(std::make_unique<ORXCfgExpressionData>(in_expressionData)) {}

// Written out because the unique_ptr member rules out a generated copy.
ORXCfgChangeRefData::ORXCfgChangeRefData(const ORXCfgChangeRefData& in_other)
    : m_name(in_other.m_name),
      m_description(in_other.m_description),
      m_uuid(in_other.m_uuid),
      m_publicationStatus(in_other.m_publicationStatus),
      m_inContextChange(in_other.m_inContextChange),
      m_pExpressionData(CopyOf(in_other.m_pExpressionData.get())) {}

ORXCfgChangeRefData& ORXCfgChangeRefData::operator=(const ORXCfgChangeRefData& in_other) {
  // Only saves the deep copy: the order of steps below would give the same values on
  // self-assignment.
  if (this == &in_other) return *this;
  // Copy first: a failing copy leaves the target as it was.
  std::unique_ptr<ORXCfgExpressionData> data = CopyOf(in_other.m_pExpressionData.get());
  m_name = in_other.m_name;
  m_description = in_other.m_description;
  m_uuid = in_other.m_uuid;
  m_publicationStatus = in_other.m_publicationStatus;
  m_inContextChange = in_other.m_inContextChange;
  // The move cannot throw, and it frees the data the target held before.
  m_pExpressionData = std::move(data);
  return *this;
}

ORXCfgChangeRefData::~ORXCfgChangeRefData() = default;

// Example: name A, an empty description, REJECTED and a zero context flag give the lines "Name:
// A", "Description: ", "Status: REJECTED" and "Not In Context Change", then the UUID line.
// Expression data is left out, so two records that differ only there give the same text.
ORXUnicodeString ORXCfgChangeRefData::toString() const {
  ORXUnicodeString text;
  AppendLine(text, "Name: ", m_name);
  AppendLine(text, "Description: ", m_description);
  switch (m_publicationStatus) {
    case ORXICfgChangeApplicability::OFFICIALIZED: text += "Status: OFFICIALIZED\n"; break;
    case ORXICfgChangeApplicability::REJECTED: text += "Status: REJECTED\n"; break;
    case ORXICfgChangeApplicability::UNPUBLISHED: text += "Status: UNPUBLISHED\n"; break;
    default: break;  // other values have no status line
  }
  // The flag is an unsigned char, and every nonzero value counts as in context.
  text += m_inContextChange != 0 ? "In Context Change\n" : "Not In Context Change\n";
  AppendLine(text, "UUID: ", m_uuid);
  return text;
}

ORXCfgDWSRefData::ORXCfgDWSRefData(const ORXUnicodeString& in_name, const PLMCfgInGuid& in_guid)
    : m_name(in_name), m_guid(in_guid) {}

ORXCfgDWSRefData::ORXCfgDWSRefData(const ORXCfgDWSRefData& in_other)
    : m_name(in_other.m_name), m_guid(in_other.m_guid) {}

// Needs no self-assignment test, as it only assigns member to member and frees nothing beforehand.
ORXCfgDWSRefData& ORXCfgDWSRefData::operator=(const ORXCfgDWSRefData& in_other) {
  m_name = in_other.m_name;
  m_guid = in_other.m_guid;
  return *this;
}

ORXCfgDWSRefData::~ORXCfgDWSRefData() = default;
