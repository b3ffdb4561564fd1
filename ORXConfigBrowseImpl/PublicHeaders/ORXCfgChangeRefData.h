#pragma once
// ORXCfgChangeRefData: one change known to an expression context, a value
// owned by its caller. All fields are public.
//
// Ownership: each record owns its own expression data (m_pExpressionData, may
// be null); no two records share one. Copy and assignment copy it deeply; the
// destructor deletes it.
//
//   ORXCfgChangeRefData change(name, descr, uuid, data, ORXICfgChangeApplicability::OFFICIALIZED, 0);
//   const ORXCfgExpressionData* p = change.getBinaryExpressionData();  // valid while `change` lives unassigned
#include <memory>
#include <vector>

#include "ORXCfgExpressionData.h"
#include "ORXICfgChangeApplicability.h"
#include "ORXUnicodeString.h"

class ORXCfgChangeRefData {
public:
  // Expression data is made from the two texts and the three lists only when
  // both texts have at least one character; otherwise there is none.
  ORXCfgChangeRefData(const ORXUnicodeString& in_name, const ORXUnicodeString& in_description,
                      const ORXUnicodeString& in_uuid, const ORXUnicodeString& in_expressionBin,
                      const ORXUnicodeString& in_compiledBin,
                      const std::vector<ORXUnicodeString>& in_expressionCriteria,
                      const std::vector<ORXUnicodeString>& in_expressionImpactingCriteria,
                      const std::vector<ORXUnicodeString>& in_expressionCriteriaDictionaries,
                      ORXICfgChangeApplicability::PublicationStatus in_publicationStatus,
                      unsigned char in_inContextChange);
  // Always owns a copy of in_expressionData, an empty record included.
  ORXCfgChangeRefData(const ORXUnicodeString& in_name, const ORXUnicodeString& in_description,
                      const ORXUnicodeString& in_uuid, const ORXCfgExpressionData& in_expressionData,
                      ORXICfgChangeApplicability::PublicationStatus in_publicationStatus,
                      unsigned char in_inContextChange);
  ORXCfgChangeRefData(const ORXCfgChangeRefData& in_other);
  // Replaces the owned expression data by a copy of the source's (none when
  // the source has none); self-assignment changes nothing.
  ORXCfgChangeRefData& operator=(const ORXCfgChangeRefData& in_other);
  virtual ~ORXCfgChangeRefData();

  // The owned expression data, or null; not a copy.
  const ORXCfgExpressionData* getBinaryExpressionData() const { return m_pExpressionData.get(); }

  // "Name: …\n", "Description: …\n", the status line (none for an unnamed
  // status), "In Context Change\n" or "Not In Context Change\n", "UUID: …\n".
  ORXUnicodeString toString() const;

  ORXUnicodeString m_name;         // name of the change's named effectivity; its key in an engine context
  ORXUnicodeString m_description;
  ORXUnicodeString m_uuid;         // identifier as UUID text
  ORXICfgChangeApplicability::PublicationStatus m_publicationStatus;  // any 32-bit value is carried
  unsigned char m_inContextChange;  // non-zero: an in-context change
  std::unique_ptr<ORXCfgExpressionData> m_pExpressionData;  // owned, may be null
};
