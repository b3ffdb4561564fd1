/*
 * Keeps an expression as text, in an encoded and a compiled binary form with three UUID lists, and
 * turns it into the engine's binary expression data. The conversion decodes expressionBin from
 * Base64 into a buffer, resolves the UUID lists against the engine context passed in, and then has
 * the data build its volatile criteria from them. compiledBin takes no part in that conversion: it
 * is stored, copied and printed. The conversion is const and writes its results into the caller's
 * object, stopping at the first failing step.
 */
#include "ORXCfgExpressionData.h"

#include <new>
#include <utility>
#include <vector>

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

namespace {

// Appends one line: its label, then its value.
void AppendLine(ORXUnicodeString& io_text, const char* in_label, const ORXUnicodeString& in_value) {
  io_text += in_label;
  io_text += in_value;
  io_text += "\n";
}

}  // namespace

// The traced address lets this construction be paired with the destructor's trace of the same
// object.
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

// compiledBin keeps its default-constructed value here. That does not hinder
// generateCfgBinaryExprData, which reads expressionBin and the three lists.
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

// Lists the members by hand, as operator= does. A member added to the class must be added in both
// places, or copies silently lose its value.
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
  AppendLine(text, "expressionBin = ", expressionBin);
  AppendLine(text, "compiledBin = ", compiledBin);
  // The order here is criteria, dictionaries, impacting, which differs from the conversion order
  // in generateCfgBinaryExprData. A heading is printed even for an empty list, so an object with
  // one criterion "A" and nothing else gives "criteria", "A", "models", "impacting" after the two
  // binary lines.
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
  // Set before the test below, so the data carries this type even when there is no expression to
  // convert.
  io_data.setDependenciesType(1);

  // An empty expressionBin is not an error: the buffer and lists of io_data stay as they were and
  // the method returns S_OK.
  if (!expressionBin.IsEmpty()) {
    std::vector<unsigned char> bytes;
    HRESULT rc = PLMCfgConversionServices::DecodeBase64(expressionBin.str(), bytes);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Failed to convert expressionBin" << expressionBin << " to PLMCfgBioBuffer.");
      return rc;
    }
    // The new buffer is made before the old one is deleted, so a failed decoding or allocation
    // leaves io_data with the buffer it had.
    PLMCfgBioBuffer* pBuffer = new (std::nothrow) PLMCfgBioBuffer(bytes.data(), bytes.size());
    if (!pBuffer) {
      ORX_CFG_TRACE_ERROR("ERROR: Failed to convert expressionBin" << expressionBin << " to PLMCfgBioBuffer.");
      return E_OUTOFMEMORY;
    }
    // The data owns its buffer; one it held already is replaced.
    delete io_data.m_pBinaryExpression;
    io_data.m_pBinaryExpression = pBuffer;

    // Each UUID list into the engine list it stands for, in this order: what
    // the trace calls it, and the member named by a failure.
    const struct {
      const std::vector<ORXUnicodeString>& uuids;
      PLMCfgInList& engineList;
      const char* traceName;
      const char* member;
    } lists[] = {
        {m_expressionCriteria, io_data.getListExprCriteria(), " expression Criteria", "m_expressionCriteria"},
        {m_expressionImpactingCriteria, io_data.getListExprImpactingCriteria(), " expression Impacting Criteria",
         "m_expressionImpactingCriteria"},
        {m_expressionCriteriaDictionaries, io_data.getListCriteriaEeModel(), " expression Criteria Dictionaries",
         "m_expressionCriteriaDictionaries"},
    };
    // A failure ends the loop without undoing earlier work. If the second list fails, io_data
    // already holds the new buffer and the first list's objects, so a caller should not use the
    // data after a failed return.
    for (const auto& list : lists) {
      ORX_CFG_TRACE("Converting " << static_cast<int>(list.uuids.size()) << list.traceName);
      rc = ORXCfgExpressionKernelServices::convertUUIDsToDicoObject(list.uuids, in_context, list.engineList);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : ConvertUUIDToEEObjects for " << list.member << " FAILED");
        return rc;
      }
    }
    // Comes after the loop because the data can draw on its engine lists only once they are
    // filled.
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
