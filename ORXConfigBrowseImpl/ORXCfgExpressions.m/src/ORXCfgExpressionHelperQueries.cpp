// ORXCfgExpressionHelper: questions on a stored binary expression answered by
// the engine without building an expression object (the domains it holds,
// with or without decoupling, and the kind of its expressions).
#include <memory>

#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXICfgModelerToEngineContext.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInObjectTypeClass.h"
#include "PLMCfgInString.h"

namespace {

// Appends the domain number of each element of the engine's list, in its
// order, by in_append. An element that is no PLMCfgInIntHolder stops the
// walk with E_FAIL; the numbers appended before it stay.
template <typename Append>
HRESULT AppendDomains(const PLMCfgInListVal& in_domains, Append in_append) {
  // The append step is a parameter so that one walk can fill both an ORXRawCollint and a
  // std::vector.
  for (const PLMCfgInObjectVal* element : in_domains) {
    // The engine's cast checks the element's type at run time and gives null on a mismatch; the
    // static_cast only restores the pointer type after that check.
    const auto* holder = static_cast<const PLMCfgInIntHolder*>(
        PLMCfgInObjectTypeClass::cast(PLMCfgInIntHolder::sType(), element));
    if (!holder) {
      ORX_CFG_TRACE_ERROR("ERROR : unexpected type in list, cast FAILED");
      return E_FAIL;
    }
    in_append(holder->getValue());
  }
  return S_OK;
}

// The decoupling-aware domains of the data, handed to in_append.
template <typename Append>
HRESULT DecouplingDomainsOf(PLMCfgBinaryExprData& io_data, Append in_append) {
  // Shared by the two decoupling queries, which differ in how they build the data and in which
  // container they fill.
  PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
  const HRESULT rc = PLMCfgBinaryExprParser::GetValuatedDomainsForDecoupling(io_data, domains);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : GetValuatedDomains FAILED");
    return rc;
  }
  const HRESULT appended = AppendDomains(domains, in_append);
  // When the walk succeeds, the parser's own result is returned, so a success code other than S_OK
  // is not lost.
  return FAILED(appended) ? appended : rc;
}

}  // namespace

// Converts the bytes to an engine buffer, lets the parser list the domains, then copies the
// numbers out. They are appended to io_domains without clearing it, so a caller that wants only
// this expression's domains must pass an empty list, as HoldsDomain does.
HRESULT ORXCfgExpressionHelper::GetValuatedDomains(const ORXBinary& in_binaryExpression, ORXRawCollint& io_domains) {
  ORX_CFG_TRACE_METHOD();
  PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
  HRESULT rc = S_OK;
  {
    // The buffer lives only in this block and is freed before the numbers are copied, so the walk
    // below works from the domains list alone.
    std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(in_binaryExpression, 0));
    if (!buffer) {
      ORX_CFG_TRACE_ERROR("ERROR : ConvertBinary Failed");
      return E_FAIL;
    }
    ORX_CFG_TRACE(buffer->toString());
    rc = PLMCfgBinaryExprParser::GetValuatedDomains(*buffer, domains);
  }
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : GetValuatedDomains FAILED");
    return rc;
  }
  const HRESULT appended = AppendDomains(domains, [&](int in_domain) { io_domains.Append(in_domain); });
  return FAILED(appended) ? appended : rc;
}

// Unlike GetValuatedDomains, this needs a context, because the engine data is built from the
// dependencies as well as from the bytes. The numbers are appended to io_domains, and those added
// before a failed walk stay there.
HRESULT ORXCfgExpressionHelper::GetDecouplingDomains(const ORXICfgModelerToEngineContext*& in_pContext,
                                                     const ORXBinary& in_binaryExpression,
                                                     const ORXCfgDependencies& in_dependencies,
                                                     ORXRawCollint& io_domains) {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (!in_pContext) {
    ORX_CFG_TRACE_ERROR("ERROR: in_pContext is a null pointer");
    rc = E_INVALIDARG;
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  PLMCfgBinaryExprData* pData = nullptr;
  rc = GenerateEEBinaryExprData(*in_pContext, in_binaryExpression, in_dependencies, pData);
  // Takes ownership before the result is tested, so data made by a call that then fails is freed
  // as well.
  std::unique_ptr<PLMCfgBinaryExprData> data(pData);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GenerateEEBinaryExprData failed");
  } else {
    rc = DecouplingDomainsOf(*data, [&](int in_domain) { io_domains.Append(in_domain); });
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Answers the same question from the text form of the expression, with neither a context nor
// dependencies. The text is converted straight into the data object, which lives on the stack for
// this call, and the numbers are added at the end of io_domains.
HRESULT ORXCfgExpressionHelper::GetDecouplingDomainsNoCtxt(const ORXUnicodeString& in_binaryExpressionText,
                                                           std::vector<int>& io_domains) {
  ORX_CFG_TRACE_METHOD();
  PLMCfgBinaryExprData data;
  HRESULT rc = PLMCfgConversionServices::ConvertStringToBinary(PLMCfgInString(in_binaryExpressionText),
                                                              data.m_pBinaryExpression);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : ConvertStringToBinary FAILED");
  } else {
    // Must be set before the parser is called, since DecouplingDomainsOf hands it this data as it
    // stands.
    data.setDependenciesType(2);  // the bytes alone: no lists, no context
    rc = DecouplingDomainsOf(data, [&](int in_domain) { io_domains.push_back(in_domain); });
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Asks the parser for the type straight from the converted bytes and returns its result unchanged.
HRESULT ORXCfgExpressionHelper::GetExpressionType(const ORXBinary& in_binaryExpression,
                                                  PLMCfgExpressionObjectType& out_type) {
  ORX_CFG_TRACE_METHOD();
  std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(in_binaryExpression, 0));
  // This value stands when the conversion gives no buffer. In that case out_type is not written,
  // so the caller must test the result before reading it.
  HRESULT rc = E_FAIL;
  if (!buffer) {
    ORX_CFG_TRACE_ERROR("ERROR : Call to ConvertBinary(ORXBinary) into PLMCfgBioBuffer has failed");
  } else {
    rc = PLMCfgBinaryExprParser::GetExpressionType(*buffer, out_type);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}
