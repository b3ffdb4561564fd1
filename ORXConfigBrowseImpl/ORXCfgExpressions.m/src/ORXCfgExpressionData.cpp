#include "ORXCfgExpressionData.h"

#include <utility>

#include "ORXCfgFileStatics.h"
#include "ORXCfgTrace.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgExpressionData)

ORXCfgExpressionData::ORXCfgExpressionData() {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_ADDRESS(this);
}

ORXCfgExpressionData::ORXCfgExpressionData(
    const ORXUnicodeString& in_expressionBin, const ORXUnicodeString& in_compiledBin,
    const std::vector<ORXUnicodeString>& in_expressionCriteria,
    const std::vector<ORXUnicodeString>& in_expressionImpactingCriteria,
    const std::vector<ORXUnicodeString>& in_expressionCriteriaDictionaries)
    : expressionBin(in_expressionBin),
      m_expressionCriteria(in_expressionCriteria),
      m_expressionImpactingCriteria(in_expressionImpactingCriteria),
      m_expressionCriteriaDictionaries(in_expressionCriteriaDictionaries),
      compiledBin(in_compiledBin) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_ADDRESS(this);
}

ORXCfgExpressionData::ORXCfgExpressionData(
    const ORXUnicodeString& in_expressionBin,
    const std::vector<ORXUnicodeString>& in_expressionCriteria,
    const std::vector<ORXUnicodeString>& in_expressionImpactingCriteria,
    const std::vector<ORXUnicodeString>& in_expressionCriteriaDictionaries)
    : expressionBin(in_expressionBin),
      m_expressionCriteria(in_expressionCriteria),
      m_expressionImpactingCriteria(in_expressionImpactingCriteria),
      m_expressionCriteriaDictionaries(in_expressionCriteriaDictionaries) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_ADDRESS(this);
}

ORXCfgExpressionData::ORXCfgExpressionData(const ORXCfgExpressionData& in_other)
    : expressionBin(in_other.expressionBin),
      m_expressionCriteria(in_other.m_expressionCriteria),
      m_expressionImpactingCriteria(in_other.m_expressionImpactingCriteria),
      m_expressionCriteriaDictionaries(in_other.m_expressionCriteriaDictionaries),
      compiledBin(in_other.compiledBin) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_ADDRESS(this);
}

ORXCfgExpressionData& ORXCfgExpressionData::operator=(const ORXCfgExpressionData& in_other) {
  if (this != &in_other) {
    expressionBin = in_other.expressionBin;
    m_expressionCriteria = in_other.m_expressionCriteria;
    m_expressionImpactingCriteria = in_other.m_expressionImpactingCriteria;
    m_expressionCriteriaDictionaries = in_other.m_expressionCriteriaDictionaries;
    compiledBin = in_other.compiledBin;
  }
  return *this;
}

ORXCfgExpressionData::~ORXCfgExpressionData() {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_ADDRESS(this);
}

int ORXCfgExpressionData::operator==(const ORXCfgExpressionData&) const { return 0; }

int ORXCfgExpressionData::operator!=(const ORXCfgExpressionData&) const { return 1; }

ORXUnicodeString ORXCfgExpressionData::toString() const {
  ORXUnicodeString text;
  text += "expressionBin = ";
  text += expressionBin;
  text += "\n";
  text += "compiledBin = ";
  text += compiledBin;
  text += "\n";
  const std::pair<const char*, const std::vector<ORXUnicodeString>*> sections[] = {
      {"criteria\n", &m_expressionCriteria},
      {"models\n", &m_expressionCriteriaDictionaries},
      {"impacting\n", &m_expressionImpactingCriteria},
  };
  for (const auto& section : sections) {
    text += section.first;
    for (const ORXUnicodeString& uuid : *section.second) {
      text += uuid;
      text += "\n";
    }
  }
  return text;
}
