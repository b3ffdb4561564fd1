// Walk-through of the expression objects on a modeler: the in-memory
// modeler loaded from the data folder's model dictionaries and modeler file,
// one transaction over its dictionaries, and effectivities, a filter and
// changes created through the expression factory, reached by its late type
// as other modules reach it. Each call's result code is printed; the first
// failing call ends the run (main prints its one error line).
#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionFactory.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgProductConfigurationExpression.h"
#include "ORXCfgXMLContentError.h"
#include "ORXICfgChangeExpression.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPrivateEffectivityExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXICfgPrivateExpressionFactoryImpl.h"
#include "ORXRefPtr.h"
#include "orx_example_support.h"

namespace orx_example {

namespace {

// One line per call: what was asked and the code it answered; a failure
// ends the run with the call, its code and the parser's message if any.
void Report(HRESULT in_rc, const std::string& in_step, const std::string& in_call,
            const ORXCfgXMLContentError* in_pError = nullptr, const fs::path& in_file = fs::path()) {
  std::printf("  %s: %s\n", in_call.c_str(), CodeText(in_rc).c_str());
  if (!FAILED(in_rc)) return;
  std::string what = in_call + " failed with " + CodeText(in_rc);
  if (in_pError && !in_pError->m_Message.str().empty()) what += ": " + in_pError->m_Message.str();
  if (!in_file.empty()) what = in_file.string() + ": " + what;
  throw Failure(in_step, what);
}

// The models that an expression text names (its HolderName attributes), each
// once, in the text's order: the dictionaries whose criteria it sets.
std::vector<ORXCfgMemModel*> NamedModels(ORXCfgMemSession& in_session, const std::string& in_xml,
                                         const fs::path& in_file, const std::string& in_step) {
  static const std::regex holder("HolderName=\"([^\"]*)\"");
  std::vector<ORXCfgMemModel*> models;
  for (std::sregex_iterator m(in_xml.begin(), in_xml.end(), holder), end; m != end; ++m) {
    ORXCfgMemModel* pModel = in_session.FindModel(ORXUnicodeString((*m)[1].str()));
    if (!pModel) throw Failure(in_step, in_file.string() + ": no model \"" + (*m)[1].str() + "\" in the modeler");
    if (std::find(models.begin(), models.end(), pModel) == models.end()) models.push_back(pModel);
  }
  return models;
}

ORXListPtrORXICfgDictionary HolderModels(ORXCfgMemSession& in_session, const std::string& in_xml,
                                         const fs::path& in_file, const std::string& in_step) {
  ORXListPtrORXICfgDictionary list;
  for (ORXCfgMemModel* pModel : NamedModels(in_session, in_xml, in_file, in_step)) list.Append(pModel);
  return list;
}

// The one model of a filter or change text; null when it names none.
ORXCfgMemModel* HolderModel(ORXCfgMemSession& in_session, const std::string& in_xml, const fs::path& in_file,
                            const std::string& in_step) {
  const std::vector<ORXCfgMemModel*> models = NamedModels(in_session, in_xml, in_file, in_step);
  return models.empty() ? nullptr : models.front();
}

template <class Itf>
ORXRefPtr<Itf> Adopted(Itf* in_p) {
  return ORXRefPtr<Itf>::Adopt(in_p);
}

struct Effectivity {
  std::string label;
  fs::path file;
  std::string xml;
  ORXListPtrORXICfgDictionary models;  // the models it names
  ORXRefPtr<ORXICfgEffectivityExpression> expression;
};

// An effectivity made by the factory from the file's text, on the models it
// names, within the transaction.
Effectivity CreateEffectivity(const ORXICfgPrivateExpressionFactoryImpl& in_factory, ORXCfgMemSession& in_session,
                              const ORXICfgExpressionTransaction& in_transaction, const fs::path& in_file,
                              const std::string& in_label, const std::string& in_step) {
  Effectivity e{in_label, in_file, ReadFile(in_file, in_step), {}, {}};
  e.models = HolderModels(in_session, e.xml, in_file, in_step);
  ORXCfgXMLContentError error;
  ORXICfgEffectivityExpression* pNew = nullptr;
  const HRESULT rc = in_factory.CreateEffectivityExpression(CfgDomain_ConfigChange, ORXUnicodeString(e.xml), "",
                                                            e.models, ORXListPtrORXICfgFilterable(), error, pNew,
                                                            &in_transaction);
  e.expression = Adopted(pNew);
  Report(rc, in_step, "CreateEffectivityExpression (" + e.label + ")", &error, in_file);
  return e;
}

const struct {
  PLMCfgExpressionView view;
  const char* label;
} kOtherViews[] = {{PLMCfgExpressionView_Source, "source"},
                   {PLMCfgExpressionView_Current, "current"},
                   {PLMCfgExpressionView_Projected, "projected"}};

std::string XmlOf(const ORXICfgEffectivityExpression& in_expression, const std::string& in_step,
                  const std::string& in_call) {
  ORXUnicodeString xml;
  ORXCfgOwnedList<ORXICfgFilterable> filterables;
  ORXCfgOwnedList<ORXICfgPLMEntity> entities;
  Report(in_expression.GetXMLExpression(xml, filterables.list, entities.list,
                                        ORXICfgEffectivityExpression::NO_CRITERIA_FILTER, 0, nullptr, nullptr),
         in_step, in_call);
  return xml.str();
}

// A product configuration of the modeler from a filter's text: the model it
// names, its product state (the Single of its ProductState series) and the
// options selected by User, Default or Rule; its stored forms are the filter
// object's, as the modeler would keep them for a configuration.
ORXCfgMemProductConfiguration* MakeConfiguration(ORXCfgMemSession& in_session, const ORXICfgFilterExpression& in_filter,
                                                 const std::string& in_xml, const fs::path& in_file,
                                                 const std::string& in_step) {
  static const std::regex state("<SerialSeries Type=\"ProductState\"[^>]*>\\s*<Single Name=\"([^\"]*)\" Revision=\"([^\"]*)\"");
  static const std::regex option("<Feature Type=\"ConfigFeature\" Name=\"([^\"]*)\">\\s*<Feature Type=\"ConfigFeature\" "
                                 "Name=\"([^\"]*)\" SelectedBy=\"(User|Default|Rule)\"");
  auto fail = [&](const std::string& in_what) { return Failure(in_step, in_file.string() + ": " + in_what); };
  ORXCfgMemModel* const pModel = HolderModel(in_session, in_xml, in_file, in_step);
  if (!pModel) throw fail("no model named");
  std::smatch m;
  if (!std::regex_search(in_xml, m, state)) throw fail("no product state selected");
  ORXCfgMemProductState* pState = nullptr;
  for (ORXCfgMemProductState* s : pModel->m_states)
    if (s->Name().str() == m[1].str() && s->m_revision.str() == m[2].str()) pState = s;
  if (!pState) throw fail("no product state " + m[1].str() + " " + m[2].str());
  ORXCfgMemProductConfiguration* pConf = nullptr;
  Report(in_session.AddProductConfiguration("PC-1", ORXPLMID("plm:pc-1"), *pModel, *pState, pConf), in_step,
         "AddProductConfiguration (PC-1)");
  for (std::sregex_iterator o(in_xml.begin(), in_xml.end(), option), end; o != end; ++o) {
    ORXCfgMemOptionUsage* pUsage = nullptr;
    for (ORXCfgMemFeature* f : pModel->m_features)
      if (f->Name().str() == (*o)[1].str())
        for (ORXCfgMemOptionUsage* u : f->m_optionUsages)
          if (u->Name().str() == (*o)[2].str()) pUsage = u;
    if (!pUsage) throw fail("no option " + (*o)[1].str() + "." + (*o)[2].str());
    const std::string by = (*o)[3].str();
    pConf->m_selected[by == "User" ? 0 : by == "Default" ? 1 : 2].push_back(pUsage);
  }
  ORXRefPtr<ORXICfgPrivateExpression> stored;
  Report(const_cast<ORXICfgFilterExpression&>(in_filter).QueryInterface(IID_ORXICfgPrivateExpression,
                                                                       getter_AddRefs(stored)),
         in_step, "QueryInterface (ORXICfgPrivateExpression of the filter)");
  ORXCfgDependencies dependencies;  // the filter's, with references: released on every way out
  const struct Release {
    ORXCfgDependencies& held;
    ~Release() { held.Reset(); }
  } release{dependencies};
  Report(ORXCfgExpressionHelper::ComputeExpressionData(*stored, pConf->m_expression.m_binary, dependencies, 0), in_step,
         "ComputeExpressionData (the filter's binary expression)");
  Report(stored->GetCompiledBinaryCache(pConf->m_expression.m_compiled), in_step,
         "GetCompiledBinaryCache (the filter's compiled binary)");
  return pConf;
}

// One comparison's line: the operation, the pair, the code and the answer.
void Compare(const char* in_operation, const ORXBaseUnknown& in_a, const std::string& in_aLabel,
             const ORXBaseUnknown& in_b, const std::string& in_bLabel, const std::string& in_step) {
  ORXRefPtr<ORXICfgExpressionAnalysis> a, b;
  const std::string call = std::string(in_operation) + " (" + in_aLabel + ", " + in_bLabel + ")";
  HRESULT rc = const_cast<ORXBaseUnknown&>(in_a).QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(a));
  if (SUCCEEDED(rc))
    rc = const_cast<ORXBaseUnknown&>(in_b).QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(b));
  if (SUCCEEDED(rc) && (!a || !b)) rc = E_NOINTERFACE;
  int answer = -1;
  if (SUCCEEDED(rc)) {
    const std::string op = in_operation;
    rc = op == "IsEqual" ? a->IsEqual(*b, answer) : op == "IsIncluding" ? a->IsIncluding(*b, answer)
                                                                           : a->IsIntersect(*b, answer);
  }
  if (FAILED(rc)) Report(rc, in_step, call);
  std::printf("  %s: %s, %s\n", call.c_str(), CodeText(rc).c_str(), answer == 1 ? "yes" : answer == 0 ? "no" : "?");
}

}  // namespace

void RunFirstRoad(const fs::path& in_data, int in_firstStep) {
  int number = in_firstStep;
  std::printf("\nThe first road: expression objects on the in-memory modeler\n");

  // The modeler: every model dictionary, then the modeler file (changes
  // and their expressions, read from the data folder).
  std::string step = "step " + std::to_string(number) + " (modeler)";
  Step(number++, "load the in-memory modeler");
  ORXRefPtr<ORXCfgMemSession> session = Adopted(ORXCfgMemSession::Create());
  if (!session) throw Failure(step, "no modeler session");
  ORXListPtrORXICfgDictionary dictionaries;
  for (const fs::path& file : XmlFiles(in_data / "models", step, "model dictionary")) {
    ORXCfgMemModel* pModel = nullptr;
    ORXUnicodeString error;
    const HRESULT rc = session->LoadModelXML(ORXUnicodeString(ReadFile(file, step)), pModel, &error);
    std::printf("  LoadModelXML (models/%s): %s\n", file.filename().string().c_str(), CodeText(rc).c_str());
    if (FAILED(rc)) throw Failure(step, file.string() + ": LoadModelXML failed with " + CodeText(rc) +
                                            (error.str().empty() ? "" : ": " + error.str()));
    dictionaries.Append(pModel);
  }
  {
    const fs::path file = in_data / "firstroad" / "modeler.txt";
    ORXUnicodeString error;
    const HRESULT rc = session->LoadChangesFile(ORXUnicodeString(ReadFile(file, step)), in_data.string(), &error);
    std::printf("  LoadChangesFile (firstroad/modeler.txt): %s\n", CodeText(rc).c_str());
    if (FAILED(rc)) throw Failure(step, file.string() + ": " + error.str());
  }
  session->Activate();

  // One transaction over the modeler's dictionaries, and the factory by its
  // late type, which creates within it.
  step = "step " + std::to_string(number) + " (transaction and factory)";
  Step(number++, "open a transaction over the dictionaries and get the factory by its late type");
  ORXRefPtr<ORXICfgExpressionTransaction> transaction =
      Adopted(ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dictionaries, nullptr));
  Report(transaction ? S_OK : E_FAIL, step, "GetExpressionTransaction");
  ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl> factory = Adopted(ORXCfgExpressionFactory::GetExpressionFactory());
  Report(factory ? S_OK : E_FAIL, step, std::string("GetExpressionFactory (") + ORXCfgExpressionFactory::LateTypeName + ")");
  Report(factory->SetExpressionTransaction(transaction.get()), step, "SetExpressionTransaction");
  // The modeler's changes enter the transaction, so that expressions may
  // name them.
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  Report(transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(context)), step,
         "QueryInterface (ORXICfgModelerToEngineContext)");
  if (!context) throw Failure(step, "the transaction has no modeler-to-engine context");
  for (ORXCfgMemObject* pObject : session->Objects())
    if (auto* pChange = dynamic_cast<ORXCfgMemChange*>(pObject))
      Report(context->AddChange(*pChange, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), step,
             "AddChange (" + pChange->Name().str() + ")");

  // Effectivities from XML, one per file of effectivities/.
  step = "step " + std::to_string(number) + " (effectivities)";
  Step(number++, "create the effectivities from XML through the factory");
  std::vector<Effectivity> effectivities;
  for (const fs::path& file : XmlFiles(in_data / "effectivities", step, "effectivity"))
    effectivities.push_back(CreateEffectivity(*factory, *session, *transaction, file, FileLabel(file), step));

  // The filter of firstroad/filter.xml and each change of changes/*.xml.
  step = "step " + std::to_string(number) + " (filter and changes)";
  Step(number++, "create a filter and the changes from XML through the factory");
  ORXRefPtr<ORXICfgFilterExpression> filter;
  {
    const fs::path file = in_data / "firstroad" / "filter.xml";
    const std::string xml = ReadFile(file, step);
    ORXCfgXMLContentError error;
    ORXICfgFilterExpression* pNew = nullptr;
    const HRESULT rc =
        factory->CreateFilterExpression(CfgDomain_ConfigChange, HolderModel(*session, xml, file, step),
                                        ORXListPtrORXICfgPLMEntity(), ORXUnicodeString(xml), pNew, error, nullptr);
    filter = Adopted(pNew);
    Report(rc, step, "CreateFilterExpression (filter)", &error, file);
    ORXUnicodeString written;
    ORXCfgOwnedList<ORXICfgPLMEntity> entities;
    Report(filter->GetXMLExpression(written, entities.list, 0), step, "GetXMLExpression (filter)");
    PrintIndented(written.str(), "    ");
  }
  std::vector<std::pair<std::string, ORXRefPtr<ORXICfgChangeExpression>>> changes;
  for (const fs::path& file : XmlFiles(in_data / "changes", step, "change expression")) {
    const std::string xml = ReadFile(file, step), name = file.stem().string();
    ORXCfgXMLContentError error;
    ORXICfgChangeExpression* pNew = nullptr;
    const HRESULT rc = factory->CreateChangeExpression(CfgDomain_ConfigChange, HolderModel(*session, xml, file, step),
                                                       ORXUnicodeString(xml), error, pNew);
    changes.emplace_back(name, Adopted(pNew));
    Report(rc, step, "CreateChangeExpression (" + name + ")", &error, file);
  }

  // Each effectivity's XML in each view: the factory's object has no view;
  // one object per other view is set from the same text. A view's text is
  // printed where it differs from the one before it.
  step = "step " + std::to_string(number) + " (XML per view)";
  Step(number++, "write each effectivity's XML in each view");
  for (const Effectivity& e : effectivities) {
    std::printf("\n-- effectivity %s --\n", e.label.c_str());
    std::string previous = XmlOf(*e.expression, step, "GetXMLExpression (" + e.label + ", no view)");
    PrintIndented(previous, "    ");
    for (const auto& v : kOtherViews) {
      ORXRefPtr<ORXCfgEffectivityExpression> inView =
          Adopted(new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, v.view, transaction.get()));
      ORXCfgXMLContentError error;
      Report(inView->SetXMLExpression(ORXUnicodeString(e.xml), "", e.models, ORXListPtrORXICfgFilterable(), error),
             step, "SetXMLExpression (" + e.label + ", " + v.label + " view)", &error, e.file);
      const std::string xml = XmlOf(*inView, step, "GetXMLExpression (" + e.label + ", " + v.label + " view)");
      if (xml == previous) {
        std::printf("    (the same text)\n");
      } else {
        PrintIndented(xml, "    ");
        previous = xml;
      }
    }
  }
  // A mixed effectivity, evolution and variant criteria of one model:
  // classified, then decoupled into an evolution part (domain 4) and a
  // variant part (domain 5) stored beside the whole.
  step = "step " + std::to_string(number) + " (decoupling)";
  Step(number++, "decouple a mixed effectivity");
  const Effectivity mixed =
      CreateEffectivity(*factory, *session, *transaction, in_data / "firstroad" / "mixed.xml", "mixed", step);
  {
    ORXRefPtr<ORXICfgPrivateEffectivityExpression> effectivity;
    ORXRefPtr<ORXICfgPrivateExpression> expression;
    Report(mixed.expression->QueryInterface(IID_ORXICfgPrivateEffectivityExpression, getter_AddRefs(effectivity)), step,
           "QueryInterface (ORXICfgPrivateEffectivityExpression)");
    Report(mixed.expression->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(expression)), step,
           "QueryInterface (ORXICfgPrivateExpression)");
    // S_FALSE: decouplable (or decoupled), with the domains of its parts.
    ORXRawCollint domains;
    const HRESULT classified = effectivity->AreEvolutionAndVariantMixed(domains);
    std::string parts;
    for (int i = 1; i <= domains.Size(); ++i) parts += " " + std::to_string(domains[i]);
    Report(classified, step, "AreEvolutionAndVariantMixed (mixed)");
    if (classified != S_FALSE) throw Failure(step, "the mixed effectivity is not decouplable");
    std::printf("  decouplable into the domains%s\n", parts.c_str());
    Report(expression->Decouple(), step, "Decouple (mixed)");
    PrintIndented(XmlOf(*mixed.expression, step, "GetXMLExpression (mixed, the whole, after decoupling)"), "    ");
  }

  // A product configuration of the modeler, made from the filter's
  // selection: the model, its product state and the options selected, with
  // the filter's stored forms. Its expression is the configuration read as
  // a filter.
  step = "step " + std::to_string(number) + " (product configuration)";
  Step(number++, "make a product configuration from the filter and its expression");
  ORXRefPtr<ORXCfgProductConfigurationExpression> configuration;
  {
    const fs::path file = in_data / "firstroad" / "filter.xml";
    ORXCfgMemProductConfiguration* pConf = MakeConfiguration(*session, *filter, ReadFile(file, step), file, step);
    configuration = Adopted(new ORXCfgProductConfigurationExpression(CfgDomain_ConfigChange, pConf));
    Report(configuration->GetConsistencyStatus(), step, "ORXCfgProductConfigurationExpression (PC-1)");
    ORXUnicodeString written;
    ORXCfgOwnedList<ORXICfgPLMEntity> entities;
    Report(configuration->GetXMLExpression(written, entities.list, 0), step, "GetXMLExpression (PC-1)");
    PrintIndented(written.str(), "    ");
  }

  // Equal, including, intersecting: between the effectivities (each one
  // also with itself read back from its XML output), and across kinds where
  // the objects compare (docs/expression-comparisons.md): a filter or a
  // product configuration intersects an effectivity or a change, a filter
  // equals a product configuration, a change equals a change.
  step = "step " + std::to_string(number) + " (comparisons)";
  Step(number++, "compare the expressions");
  std::vector<Effectivity> compared;
  for (const Effectivity& e : effectivities) compared.push_back(e);
  compared.push_back(mixed);
  for (size_t i = 0; i < compared.size(); ++i)
    for (size_t j = i + 1; j < compared.size(); ++j) {
      const Effectivity &a = compared[i], &b = compared[j];
      Compare("IsEqual", *a.expression, a.label, *b.expression, b.label, step);
      Compare("IsIncluding", *a.expression, a.label, *b.expression, b.label, step);
      Compare("IsIncluding", *b.expression, b.label, *a.expression, a.label, step);
      Compare("IsIntersect", *a.expression, a.label, *b.expression, b.label, step);
    }
  for (const Effectivity& e : compared) {
    const std::string xml = XmlOf(*e.expression, step, "GetXMLExpression (" + e.label + ")");
    ORXCfgXMLContentError error;
    ORXICfgEffectivityExpression* pNew = nullptr;
    const HRESULT rc = factory->CreateEffectivityExpression(CfgDomain_ConfigChange, ORXUnicodeString(xml), "", e.models,
                                                            ORXListPtrORXICfgFilterable(), error, pNew,
                                                            transaction.get());
    ORXRefPtr<ORXICfgEffectivityExpression> readBack = Adopted(pNew);
    Report(rc, step, "CreateEffectivityExpression (" + e.label + " read back)", &error);
    Compare("IsEqual", *e.expression, e.label, *readBack, e.label + " read back", step);
  }
  for (const Effectivity& e : compared) {
    Compare("IsIntersect", *filter, "filter", *e.expression, e.label, step);
    Compare("IsIntersect", *configuration, "PC-1", *e.expression, e.label, step);
  }
  Compare("IsEqual", *filter, "filter", *configuration, "PC-1", step);
  for (size_t i = 0; i < changes.size(); ++i) {
    Compare("IsIntersect", *filter, "filter", *changes[i].second, changes[i].first, step);
    for (size_t j = i + 1; j < changes.size(); ++j)
      Compare("IsEqual", *changes[i].second, changes[i].first, *changes[j].second, changes[j].first, step);
  }

  Report(factory->SetExpressionTransaction(nullptr), step, "SetExpressionTransaction (none)");
}

}  // namespace orx_example
