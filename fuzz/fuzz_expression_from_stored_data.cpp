// libFuzzer target for the expression helper's rebuilding of an expression
// from stored forms handed in from outside, and for the reads of the object
// it makes (engine expression through a real modeler-to-engine context over
// the in-memory modeler, criteria, compiled binary).
//
// The world stores one effectivity, one filter and one change of a car model
// as the engine writes them. Input: one mode byte, a little-endian u16
// offset, then bytes written over the chosen binary expression (or, with
// mode bit 2, over its compiled binary) from that offset on, growing it when
// they pass its end. Mode bits 0-1 choose the stored forms, bit 3 reseals the
// header, bits 4-6 the domain asked. Every call answers or fails cleanly, and
// after each input every modeler object holds the references it held before.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXRefPtr.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgPLMModelExprDataMgr.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

struct Stored {
  ORXBinary binary;
  ORXBinary compiled;
  ORXCfgDependencies dependencies;  // one reference per entry, for the life of the process
};

struct World {
  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel* car = nullptr;
  ORXCfgMemFilterable* bracket = nullptr;
  ORXRefPtr<ORXICfgExpressionTransaction> transaction;
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  Stored stored[3];

  World() {
    if (FAILED(session->LoadModelXML(fuzz_support::kCarDictionary, car))) __builtin_trap();
    if (FAILED(session->AddFilterable("Bracket", ORXPLMID("plm:bracket"), true, bracket))) __builtin_trap();
    bracket->m_pEffectivity->m_expression.m_models = {car};
    bracket->m_pEffectivity->m_expression.m_xml =
        "<EffectivityExpression Domain=\"2\"><Context HolderType=\"Model\" HolderName=\"Car\">" + Option("Blue") +
        "</Context></EffectivityExpression>";
    session->Activate();
    ORXListPtrORXICfgDictionary dictionaries;
    dictionaries.Append(car);
    transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dictionaries, nullptr));
    if (!transaction || transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(context)) != S_OK)
      __builtin_trap();
    ORXListPtrORXICfgFilterable filterables;
    filterables.Append(bracket);
    if (FAILED(context->AddElements(filterables, ORXICfgModelerToEngineContext::NAMEDEFF_FULL))) __builtin_trap();
    const std::string car = "<Context HolderType=\"Model\" HolderName=\"Car\">";
    Store(stored[0], 2,
          "<EffectivityExpression Domain=\"2\"><Global><Dates><Range From=\"2026-01-01T00:00:00Z\"/></Dates></Global>" +
              car + "<And><Or>" + Option("Red") + Option("Blue") + "</Or><SerialSeries Type=\"ProductState\" Name=\"Car\"><Range "
              "From=\"Car\" FromRevision=\"A\"/></SerialSeries></And></Context></EffectivityExpression>");
    Store(stored[1], 2,
          "<FilterExpression><FilterSelection SelectionMode=\"Strict\">" + car +
              "<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\" "
              "SelectedBy=\"User\"/></Feature></Context></FilterSelection></FilterExpression>");
    Store(stored[2], 2, "<ChangeExpression>" + car + "<Not>" + Option("Red") + "</Not></Context></ChangeExpression>");
  }

  static std::string Option(const char* in_name) {
    return std::string("<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"") +
           in_name + "\"/></Feature>";
  }

  // The stored forms of a text under a domain, as the engine writes them.
  void Store(Stored& io_stored, int in_domain, const std::string& in_text) {
    const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
    if (context->GetModelerContextForEeEngine(pCallBack) != S_OK) __builtin_trap();
    PLMCfgXMLV2ExpressionData xml;
    PLMCfgXMLV2ParserError error;
    PLMCfgEeExpression* pExpr = nullptr;
    if (ORXCfgXMLExprParser::Read(ORXUnicodeString(in_text), context->GetEeExpressionContext(), xml, pCallBack, pExpr,
                                  error, 0, 0, 1, 1) != S_OK) {
      fprintf(stderr, "%s\n", error.message.ConvertToChar());
      __builtin_trap();
    }
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), nullptr);
    map.Put(PLMCfgInIntHolder(in_domain), pExpr);
    PLMCfgBinaryExprData data;
    PLMCfgBioBufferOut bytes, compiled;
    if (PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(map, context->GetEeExpressionContext(), data, 0, 0) != S_OK ||
        PLMCfgBinaryExprParser::Write(map, data, bytes, 1) != S_OK ||
        PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, context->GetEeExpressionContext(), compiled,
                                                              PLMCfgInSet(PLMCfgInObject::sType()), 3) != S_OK)
      __builtin_trap();
    map.DeleteAll();
    io_stored.binary = ORXCfgTypesConversionServices::ConvertBinary(bytes);
    io_stored.compiled = ORXCfgTypesConversionServices::ConvertBinary(compiled);
    ORXCfgDependencies& d = io_stored.dependencies;
    Fill(data.getListExprCriteria(), IID_ORXICfgPLMEntity, d.Criteria);
    Fill(data.getListExprCriteriaRule(), IID_ORXICfgPLMEntity, d.RuleCriteria);
    Fill(data.getListExprCriteriaDefault(), IID_ORXICfgPLMEntity, d.DefaultCriteria);
    Fill(data.getListExprCriteriaDismissed(), IID_ORXICfgPLMEntity, d.DismissedCriteria);
    Fill(data.getListExprCriteriaIncompatible(), IID_ORXICfgPLMEntity, d.IncompatibleCriteria);
    Fill(data.getListExprImpactingCriteria(), IID_ORXICfgPLMEntity, d.ImpactingCriteria);
    Fill(data.getListCriteriaEeModel(), IID_ORXICfgDictionary, d.Dictionaries);
    Fill(data.getListInheritedEffectivity(), IID_ORXICfgFilterable, d.InheritedEffectivities);
    Fill(data.getListInheritedEffectivityModel(), IID_ORXICfgDictionary, d.InheritedDictionaries);
  }
  template <typename T>
  void Fill(const PLMCfgInList& in_engine, const IID& in_iid, ORXListPtr<T>& io_list) const {
    for (PLMCfgInObject* pEngine : in_engine) {
      IUnknown* pModeler = nullptr;
      void* pEntry = nullptr;
      if (context->GetPCCObjectForEEObject(*pEngine, pModeler) != S_OK || pModeler->QueryInterface(in_iid, &pEntry) != S_OK)
        __builtin_trap();
      io_list.Append(static_cast<T*>(pEntry));
    }
  }

  std::map<ORXCfgMemObject*, unsigned long> Counts() const {
    std::map<ORXCfgMemObject*, unsigned long> counts;
    for (ORXCfgMemObject* object : session->Objects()) counts[object] = object->RefCount();
    return counts;
  }
};

std::vector<unsigned char> Bytes(const ORXBinary& in_binary) {
  const unsigned char* p = in_binary.Data();
  return std::vector<unsigned char>(p, p + in_binary.Size());
}

// The reads of a rebuilt expression; none may fail other than cleanly.
void Exercise(World& w, ORXICfgPrivateExpression& io_expression) {
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  io_expression.GetDiversityDomain(domain);
  ORXBinary compiled;
  io_expression.GetCompiledBinaryCache(compiled);
  ORXRawCollint criteria;
  io_expression.GetConfigCriteria(criteria);
  io_expression.HasConfigCriteria(static_cast<ORXCfgConfigCriteria>(1));
  io_expression.GetConsistencyStatus();
  // Through the world's context, then through the object's own.
  for (bool own : {false, true}) {
    ORXICfgModelerToEngineContext* pContext = own ? nullptr : w.context.get();
    PLMCfgEeExpression* pExpr = nullptr;
    io_expression.GetEeExpression(pContext, pExpr);
    delete pExpr;
    if (own && pContext) pContext->Release();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size) {
  static World* world = new World();  // shared by every input, never freed
  if (in_size < 3) return 0;
  const unsigned mode = in_data[0];
  const size_t offset = in_data[1] | (static_cast<size_t>(in_data[2]) << 8);
  const Stored& stored = world->stored[(mode & 3) % 3];
  std::vector<unsigned char> binary = Bytes(stored.binary), compiled = Bytes(stored.compiled);
  std::vector<unsigned char>& patched = (mode & 4) ? compiled : binary;
  if (offset > patched.size() + 64) return 0;
  if (patched.size() < offset + in_size - 3) patched.resize(offset + in_size - 3);
  std::copy(in_data + 3, in_data + in_size, patched.begin() + static_cast<std::ptrdiff_t>(offset));
  if (mode & 8) fuzz_support::Reseal(patched);

  const std::map<ORXCfgMemObject*, unsigned long> before = world->Counts();
  {
    const ORXBinary b(binary.data(), binary.size()), c(compiled.data(), compiled.size());
    const ORXICfgModelerToEngineContext* pContext = world->context.get();
    ORXICfgPrivateExpression* pExpression = nullptr;
    ORXListPtrORXICfgDictionary dictionaries;
    dictionaries.Append(world->car);
    const HRESULT rc = ORXCfgExpressionHelper::CreateExpressionFromData(
        pContext, b, stored.dependencies, c, static_cast<ORXCfgDiversityDomain>((mode >> 4) % 6), pExpression,
        &dictionaries, CfgEffectivityView_Current);
    if (rc == S_OK) {
      if (!pExpression) __builtin_trap();
      Exercise(*world, *pExpression);
      pExpression->Release();
    } else if (pExpression) {
      __builtin_trap();  // nothing is handed out on failure
    }
  }
  for (const auto& [object, count] : world->Counts()) {
    if (before.at(object) == count) continue;  // else a reference kept or lost
    fprintf(stderr, "%s %s: %lu references, %lu before\n", object->MemClassName(), object->Name().str().c_str(), count,
            before.at(object));
    __builtin_trap();
  }
  return 0;
}
