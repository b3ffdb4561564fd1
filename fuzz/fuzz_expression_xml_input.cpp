// libFuzzer target for the XML input of the expression classes, through a
// real modeler-to-engine context over the in-memory modeler: one model with
// every kind of criterion, a filterable with an effectivity and a change.
//
// Input: one mode byte, then the text. The mode's low bits choose the class
// (effectivity with the text as criteria, effectivity with the text also as
// inherited text, filter, change), bit 2 whether the car's dictionary is
// given, bits 3-5 the effectivity's domain. Any text is refused cleanly or
// stored; what is stored is written as XML, and that text must store again
// with the same meaning (for the same dictionaries). After each input every modeler object holds the
// references it held before.
#include <cstddef>
#include <cstdint>
#include <map>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "ORXCfgChangeExpression.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgFilterExpression.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgXMLContentError.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXRefPtr.h"

namespace {

struct World {
  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel* car = nullptr;
  ORXCfgMemFilterable* bracket = nullptr;
  ORXCfgMemChange* eco = nullptr;
  World() {
    if (FAILED(session->LoadModelXML(fuzz_support::kCarDictionary, car))) __builtin_trap();
    if (FAILED(session->AddFilterable("Bracket", ORXPLMID("plm:bracket"), true, bracket))) __builtin_trap();
    bracket->m_pEffectivity->m_expression.m_models = {car};
    bracket->m_pEffectivity->m_expression.m_xml =
        "<EffectivityExpression Domain=\"2\"><Context HolderType=\"Model\" HolderName=\"Car\"><Feature "
        "Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Blue\"/></Feature></Context>"
        "</EffectivityExpression>";
    if (FAILED(session->AddChange("ECO-1", ORXPLMID("plm:eco-1"), ORXICfgChangeApplicability::OFFICIALIZED, eco)))
      __builtin_trap();
    eco->m_pApplicability->m_expression.m_models = {car};
    eco->m_pApplicability->m_expression.m_xml =
        "<ChangeExpression><Context HolderType=\"Model\" HolderName=\"Car\"><Feature Type=\"ConfigFeature\" "
        "Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\"/></Feature></Context></ChangeExpression>";
    session->Activate();
  }
  ORXRefPtr<ORXICfgExpressionTransaction> Transaction() const {
    ORXListPtrORXICfgDictionary dictionaries;
    dictionaries.Append(car);
    return ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dictionaries, nullptr));
  }
  std::map<ORXCfgMemObject*, unsigned long> Counts() const {
    std::map<ORXCfgMemObject*, unsigned long> counts;
    for (ORXCfgMemObject* object : session->Objects()) counts[object] = object->RefCount();
    return counts;
  }
};

// The caller's references on what an XML output names.
template <class T>
void ReleaseAll(ORXListPtr<T>& io_list) {
  for (int i = 1; i <= io_list.Size(); ++i)
    if (io_list[i]) io_list[i]->Release();
  io_list.RemoveAll();
}

bool SameMeaning(const ORXBinary& in_a, const ORXBinary& in_b) {
  unsigned char equal = 2;
  return ORXCfgExpressionComparisonServices::IsEqual(in_a, in_b, PLMCfgComparisonMode_ValidConfigurations, equal) ==
             S_OK &&
         equal == 1;
}

// Stores the text in a new effectivity; its compiled binary when it holds one.
HRESULT Effectivity(World& w, ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_text,
                    const ORXUnicodeString& in_inherited, bool in_withCar, ORXRefPtr<ORXCfgEffectivityExpression>& out) {
  const ORXRefPtr<ORXICfgExpressionTransaction> transaction = w.Transaction();
  out = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
      new ORXCfgEffectivityExpression(in_domain, PLMCfgExpressionView(3), transaction.get()));
  ORXListPtrORXICfgDictionary dictionaries;
  if (in_withCar) dictionaries.Append(w.car);
  ORXListPtrORXICfgFilterable filterables;
  filterables.Append(w.bracket);
  ORXCfgXMLContentError error;
  return out->SetXMLExpression(in_text, in_inherited, dictionaries, filterables, error);
}

void FuzzEffectivity(World& w, unsigned in_mode, const ORXUnicodeString& in_text) {
  const auto domain = static_cast<ORXCfgDiversityDomain>((in_mode >> 3) % 6);
  const bool withCar = in_mode & 4;
  const ORXUnicodeString inherited = (in_mode & 3) == 1 ? in_text : ORXUnicodeString();
  ORXRefPtr<ORXCfgEffectivityExpression> first;
  if (Effectivity(w, domain, in_text, inherited, withCar, first) != S_OK) return;
  ORXBinary compiled;
  if (first->GetCompiledBinaryCache(compiled) != S_OK) return;  // nothing stored
  ORXUnicodeString text;
  ORXListPtrORXICfgFilterable filterables;
  ORXListPtrORXICfgPLMEntity entities;
  if (FAILED(first->GetXMLExpression(text, filterables, entities,
                                     ORXICfgEffectivityExpression::NO_VIEW_PROJECTION, 0, nullptr, nullptr)))
    __builtin_trap();  // what was stored must write
  ReleaseAll(filterables);
  ReleaseAll(entities);
  ORXRefPtr<ORXCfgEffectivityExpression> second;
  if (Effectivity(w, domain, text, ORXUnicodeString(), withCar, second) != S_OK) __builtin_trap();
  ORXBinary again;
  if (second->GetCompiledBinaryCache(again) != S_OK || !SameMeaning(compiled, again)) __builtin_trap();
}

void FuzzFilter(World& w, unsigned in_mode, const ORXUnicodeString& in_text) {
  const ORXICfgDictionary* pCar = (in_mode & 4) ? w.car : nullptr;
  const auto domain = (in_mode & 8) ? CfgDomain_ConfigChange_Variant : CfgDomain_ConfigChange;
  auto filter = ORXRefPtr<ORXCfgFilterExpression>::Adopt(new ORXCfgFilterExpression(domain));
  ORXCfgXMLContentError error;
  if (filter->SetXMLExpression(pCar, ORXListPtrORXICfgPLMEntity(), in_text, error, 0, nullptr, nullptr, nullptr) != S_OK)
    return;
  ORXBinary compiled;
  if (filter->GetCompiledBinaryCache(compiled) != S_OK) __builtin_trap();
  ORXUnicodeString text;
  ORXListPtrORXICfgPLMEntity entities;
  if (FAILED(filter->GetXMLExpression(text, entities, 0))) __builtin_trap();
  ReleaseAll(entities);
  auto second = ORXRefPtr<ORXCfgFilterExpression>::Adopt(new ORXCfgFilterExpression(domain));
  if (second->SetXMLExpression(pCar, ORXListPtrORXICfgPLMEntity(), text, error, 0, nullptr, nullptr, nullptr) != S_OK)
    __builtin_trap();
  ORXBinary again;
  if (second->GetCompiledBinaryCache(again) != S_OK || !SameMeaning(compiled, again)) __builtin_trap();
}

void FuzzChange(World& w, unsigned in_mode, const ORXUnicodeString& in_text) {
  const ORXICfgDictionary* pCar = (in_mode & 4) ? w.car : nullptr;
  auto change = ORXRefPtr<ORXCfgChangeExpression>::Adopt(new ORXCfgChangeExpression(CfgDomain_ConfigChange));
  ORXCfgXMLContentError error;
  if (change->SetXMLExpression(pCar, in_text, error) != S_OK) return;
  ORXBinary compiled;
  if (change->GetCompiledBinaryCache(compiled) != S_OK) return;
  ORXUnicodeString text;
  if (FAILED(change->GetXMLExpression(text, 0, nullptr))) __builtin_trap();
  auto second = ORXRefPtr<ORXCfgChangeExpression>::Adopt(new ORXCfgChangeExpression(CfgDomain_ConfigChange));
  if (second->SetXMLExpression(pCar, text, error) != S_OK) __builtin_trap();
  ORXBinary again;
  if (second->GetCompiledBinaryCache(again) != S_OK || !SameMeaning(compiled, again)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size) {
  static World* world = new World();  // shared by every input, never freed
  if (in_size == 0) return 0;
  const unsigned mode = in_data[0];
  const ORXUnicodeString text(reinterpret_cast<const char*>(in_data + 1), in_size - 1);
  const std::map<ORXCfgMemObject*, unsigned long> before = world->Counts();
  switch (mode & 3) {
    case 0:
    case 1: FuzzEffectivity(*world, mode, text); break;
    case 2: FuzzFilter(*world, mode, text); break;
    default: FuzzChange(*world, mode, text); break;
  }
  for (const auto& [object, count] : world->Counts()) {
    if (before.at(object) == count) continue;  // else a reference kept or lost
    fprintf(stderr, "%s %s: %lu references, %lu before\n", object->MemClassName(), object->Name().str().c_str(), count,
            before.at(object));
    __builtin_trap();
  }  // a reference kept or lost
  return 0;
}
