#include "ORXCfgExpressionData.h"

#include <utility>

#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgTrace.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgInString.h"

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

HRESULT ORXCfgExpressionData::generateCfgBinaryExprData(const PLMCfgEeExpressionContext& in_context,
                                                        PLMCfgBinaryExprData& io_data) const {
  ORX_CFG_TRACE_METHOD();
  io_data.setDependenciesType(1);

  const PLMCfgInString binText(expressionBin);
  if (binText.GetLengthInChar() > 0) {
    PLMCfgBioBuffer* pBuffer = nullptr;
    HRESULT rc = PLMCfgConversionServices::ConvertStringToBinary(binText, pBuffer);
    if (FAILED(rc)) {
      delete pBuffer;
      ORX_CFG_TRACE_ERROR("ERROR: Failed to convert expressionBin" << expressionBin << " to PLMCfgBioBuffer.");
      return rc;
    }
    // The data owns its buffer; one it held already is replaced.
    delete io_data.m_pBinaryExpression;
    io_data.m_pBinaryExpression = pBuffer;

    ORX_CFG_TRACE("Converting " << static_cast<int>(m_expressionCriteria.size()) << " expression Criteria");
    rc = ORXCfgExpressionKernelServices::convertUUIDsToDicoObject(m_expressionCriteria, in_context,
                                                                  io_data.getListExprCriteria());
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : ConvertUUIDToEEObjects for m_expressionCriteria FAILED");
      return rc;
    }
    ORX_CFG_TRACE("Converting " << static_cast<int>(m_expressionImpactingCriteria.size())
                                << " expression Impacting Criteria");
    rc = ORXCfgExpressionKernelServices::convertUUIDsToDicoObject(m_expressionImpactingCriteria, in_context,
                                                                  io_data.getListExprImpactingCriteria());
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : ConvertUUIDToEEObjects for m_expressionImpactingCriteria FAILED");
      return rc;
    }
    ORX_CFG_TRACE("Converting " << static_cast<int>(m_expressionCriteriaDictionaries.size())
                                << " expression Criteria Dictionaries");
    rc = ORXCfgExpressionKernelServices::convertUUIDsToDicoObject(m_expressionCriteriaDictionaries, in_context,
                                                                  io_data.getListCriteriaEeModel());
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : ConvertUUIDToEEObjects for m_expressionCriteriaDictionaries FAILED");
      return rc;
    }
    rc = io_data.createVolatileCriteriaList(in_context);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : createVolatileCriteriaList FAILED");
      return rc;
    }
  }
  ORX_CFG_TRACE("generateCfgBinaryExprData succeeded and output has the following output:\n\t"
                << io_data.toString().ToUnicodeString());
  return S_OK;
}
