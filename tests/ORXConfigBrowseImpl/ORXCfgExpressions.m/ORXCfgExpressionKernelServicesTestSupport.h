/*
 * Supplies kernel-services tests with inputs, runs the engine on them and judges the outcome by
 * separate means. The builders at the end write expression XML, Dicos loads dictionaries, and
 * BuiltContext turns these records into an engine context. ReadBack decodes a record's binary
 * against such a context into one expression per domain. Means then evaluates an expression on
 * each configuration listed by AllConfigs and compares the value with a predicate, usually put
 * together from Takes and On. ObjectOf and Config hold plain pointers to objects of the context,
 * so the BuiltContext has to outlive them.
 */
#pragma once
// Shared fixtures of the kernel-services tests: the model dictionaries of
// tests/data/kernel, an engine context built from records (deleted in the
// documented order), access to the two private services, and body lines of
// a trace capture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ORXBinary.h"
#include "ORXCfgExpressionKernelServices.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgPLMModelExprDataMgr.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgInList.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

// Both services are private, so these forwarders compile only as long as the services class names
// this struct as a friend. Its name and its place in the global namespace are therefore part of
// that arrangement.
struct ORXCfgExpressionKernelServicesTestPeer {
  static HRESULT computeORXCfgExpressionData(const PLMCfgEeExpressionContext& in_context, const PLMCfgInMap& in_map,
                                             ORXCfgExpressionData& io_data) {
    return ORXCfgExpressionKernelServices::computeORXCfgExpressionData(in_context, in_map, io_data);
  }
  static HRESULT ConvertEEObjectsToUUID(const PLMCfgInList& in_list, std::vector<ORXUnicodeString>& out_uuids) {
    return ORXCfgExpressionKernelServices::ConvertEEObjectsToUUID(in_list, out_uuids);
  }
};

namespace kernel_test {

inline std::string DataDir() {
  if (const char* dir = std::getenv("ORX_TEST_DATA")) return std::string(dir) + "/kernel/";
  std::string here(__FILE__);
  // Without the environment variable the path is derived from where this header was compiled: from
  // tests/ORXConfigBrowseImpl/ORXCfgExpressions.m two steps up lead to tests, then down to
  // data/kernel.
  return here.substr(0, here.rfind('/')) + "/../../data/kernel/";
}

// The text of tests/data/kernel/<name>; empty when the file is missing.
inline ORXUnicodeString Data(const std::string& in_name) {
  // Binary mode keeps line ends as they are in the file. A file that cannot be opened reports
  // nothing here; the test sees it through the empty text.
  std::ifstream in(DataDir() + in_name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return ORXUnicodeString(text.str());
}

// UUID texts of the dictionary objects of Bike.xml and Car.xml.
inline const char* const kBike = "00000000-0000-0000-0000-00000000b001";
inline const char* const kBikeColor = "00000000-0000-0000-0000-00000000b101";
inline const char* const kBikeRed = "00000000-0000-0000-0000-00000000b111";
inline const char* const kBikeBlue = "00000000-0000-0000-0000-00000000b112";
inline const char* const kBikeBell = "00000000-0000-0000-0000-00000000b121";
inline const char* const kBikeLight = "00000000-0000-0000-0000-00000000b122";
inline const char* const kCar = "00000000-0000-0000-0000-00000000c001";
inline const char* const kCarPetrol = "00000000-0000-0000-0000-00000000c111";
inline const char* const kCarElectric = "00000000-0000-0000-0000-00000000c112";
inline const char* const kUnknown = "00000000-0000-0000-0000-0000000eeee1";

// What BuildEngineExpressionContext hands out, deleted as its header says.
struct BuiltContext {
  PLMCfgEeExpressionContext* pContext = nullptr;
  PLMCfgXMLV2IModelerContext* pModelerCtxt = nullptr;
  PLMCfgXMLV2ParserError error;
  PLMCfgInSet created{PLMCfgInObject::sType()};
  // Holds E_FAIL until the build returns its own code. Tests should check it before they use
  // pContext.
  HRESULT rc = E_FAIL;

  explicit BuiltContext(const ORXCfgExpressionContext& in_records) {
    rc = ORXCfgExpressionKernelServices::BuildEngineExpressionContext(in_records, pContext, error, created,
                                                                     pModelerCtxt, 1);
  }
  ~BuiltContext() {
    // The created objects go first, while both contexts still exist. Deleting a null pointer does
    // nothing, so a build that left the pointers unset needs no special case.
    created.DeleteAll();
    delete pContext;
    delete pModelerCtxt;
  }
  // A copy would delete the same objects a second time.
  BuiltContext(const BuiltContext&) = delete;
  BuiltContext& operator=(const BuiltContext&) = delete;
};

inline ORXCfgExpressionContext Dicos(std::initializer_list<const char*> in_files) {
  ORXCfgExpressionContext records;
  for (const char* f : in_files) records.listXMLDicos.push_back(Data(f));
  return records;
}

// A change record without expression data.
inline ORXCfgChangeRefData Change(const char* in_name, const char* in_uuid,
                                  ORXICfgChangeApplicability::PublicationStatus in_status) {
  return ORXCfgChangeRefData(in_name, "", in_uuid, "", "", {}, {}, {}, in_status, 0);
}

// Whether some body line of the channel has exactly this text.
inline bool HasLine(const CfgTraceCapture& in_capture, const std::string& in_channel, const std::string& in_text) {
  for (const auto& l : in_capture.Of(in_channel))
    if (l.Text() == in_text) return true;
  return false;
}

inline bool HasLineStartingWith(const CfgTraceCapture& in_capture, const std::string& in_channel,
                                const std::string& in_prefix) {
  // compare clips the length to that of the line, so a line shorter than the prefix is unequal and
  // nothing is thrown. An empty prefix matches any line.
  for (const auto& l : in_capture.Of(in_channel))
    if (l.Text().compare(0, in_prefix.size(), in_prefix) == 0) return true;
  return false;
}

// The bytes of a binary's text form (a record's expressionBin or
// compiledBin); empty when the text is no binary.
inline ORXBinary Bytes(const ORXUnicodeString& in_text) {
  PLMCfgBioBuffer* p = nullptr;
  EXPECT_EQ(PLMCfgConversionServices::ConvertStringToBinary(PLMCfgInString(in_text), p), S_OK);
  // A null buffer becomes a binary of size 0. The failed conversion has already been recorded by
  // the EXPECT_EQ, and the test goes on.
  ORXBinary out(p ? p->GetData() : nullptr, p ? p->GetSize() : 0);
  delete p;
  return out;
}

inline PLMCfgInGuid GuidOf(const char* in_uuid) {
  PLMCfgInGuid guid;
  // The result code is not looked at, so callers must pass well-formed UUID text such as the
  // constants above.
  PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(in_uuid), guid);
  return guid;
}

// The dictionary object of a UUID in a context (null when absent).
template <typename T = PLMCfgEeDicoObject>
T* ObjectOf(const PLMCfgEeExpressionContext& in_context, const char* in_uuid) {
  // T::cast also gives null for an object of another class, which is how AllConfigs tells the two
  // kinds of feature apart. Name T to get, say, a PLMCfgEeModelDico directly.
  PLMCfgInObject* pObject = nullptr;
  in_context.GetEEObject(GuidOf(in_uuid), pObject);
  return T::cast(pObject);
}

// The leaf of one option.
inline PLMCfgEeNodeRef Option(const PLMCfgEeExpressionContext& in_context, const char* in_uuid) {
  PLMCfgEeNodeRef node;
  // An absent UUID leaves the node reference as it was constructed and reports no failure.
  if (PLMCfgEeDicoObject* pOption = ObjectOf(in_context, in_uuid)) PLMCfgEeOptionNode::Make(*pOption, node);
  return node;
}

// The binary-expression text of a domain-to-expression map, written by the
// engine (dependency lists computed, bytes written, text encoded); empty on
// any failure.
inline ORXUnicodeString BinaryText(const PLMCfgInMap& in_map, const PLMCfgEeExpressionContext& in_context) {
  PLMCfgBinaryExprData data;
  // The order is fixed by the data: Write needs the data computed here, and the text is encoded
  // from the bytes Write puts out. Each step that fails ends in the same empty text, so the result
  // does not tell which one it was.
  if (FAILED(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(in_map, in_context, data, 0, 0))) return "";
  PLMCfgBioBufferOut out;
  if (FAILED(PLMCfgBinaryExprParser::Write(in_map, data, out, 1))) return "";
  PLMCfgInString text;
  if (FAILED(PLMCfgConversionServices::ConvertBinaryToString(PLMCfgBioBuffer(out), text))) return "";
  return text.ToUnicodeString();
}

// A domain-to-expression map that deletes its expressions with itself.
struct OwnedMap : PLMCfgInMap {
  OwnedMap() : PLMCfgInMap(PLMCfgInIntHolder::sType(), PLMCfgInObject::sType()) {}
  // Expressions put into the map must come from new and have no other owner, or they would be
  // deleted twice. The entries are still there at this point because the base class is destroyed
  // after this body.
  ~OwnedMap() override { DeleteAll(); }
};

// --- An independent oracle: brute-force evaluation of engine criteria -------------

// One configuration: a model and the options it takes.
struct Config {
  const PLMCfgEeModelDico* model;
  // Options are held by address, and EvalNode looks them up by address, so a Config can be used
  // only with expressions built in the same context.
  std::set<const PLMCfgEeDicoObject*> options;
};

// Every configuration of every model of the context (an exclusive feature
// takes exactly one option, a non-exclusive one any subset).
inline std::vector<Config> AllConfigs(const PLMCfgEeExpressionContext& in_context) {
  std::vector<Config> out;
  for (const PLMCfgEeModelDico* model : in_context.GetModelDicos()) {
    // The list starts with one configuration that takes nothing, and each feature multiplies it.
    // An exclusive feature of 2 values and a non-exclusive one of 2 options give 1 * 2 * 4 = 8
    // configurations. The growth is exponential, so test dictionaries must stay small.
    std::vector<Config> partial{Config{model, {}}};
    for (PLMCfgEeDicoObject* feature : model->getFeatures()) {
      std::vector<Config> next;
      if (auto* sel = PLMCfgEeSelectionVar::cast(feature)) {
        for (const Config& c : partial)
          for (auto* v : sel->getValues()) {
            Config d = c;
            d.options.insert(v);
            next.push_back(d);
          }
      } else if (auto* cat = PLMCfgEeCategory::cast(feature)) {
        const auto& opts = cat->getOptionVars();
        // Bit i of the mask says whether opts[i] is taken. Two options give masks 0 to 3: 0 takes
        // none, 2 takes opts[1] alone and 3 takes both.
        for (const Config& c : partial)
          for (size_t mask = 0; mask < (size_t(1) << opts.size()); ++mask) {
            Config d = c;
            for (size_t i = 0; i < opts.size(); ++i)
              if (mask & (size_t(1) << i)) d.options.insert(opts[i]);
            next.push_back(d);
          }
      }
      partial = next;
    }
    out.insert(out.end(), partial.begin(), partial.end());
  }
  return out;
}

// Declared ahead because the two evaluators call each other: a named effectivity inside a criteria
// tree leads back to a whole multi-model expression.
inline bool EvalMulti(const PLMCfgEeMultiModelExpression& in_expr, const Config& in_config, int in_view);

inline bool EvalNode(const PLMCfgEeNode* in_node, const Config& in_config, int in_view) {
  switch (in_node->getKind()) {
    case PLMCfgEeNode::NODE_TRUE:
      return true;
    case PLMCfgEeNode::NODE_FALSE:
      return false;
    case PLMCfgEeNode::NODE_AND:
      // An And without children is true and, below, an Or without children is false, the usual
      // neutral values.
      for (int i = 0; i < in_node->getChildCount(); ++i)
        if (!EvalNode(in_node->getChild(i), in_config, in_view)) return false;
      return true;
    case PLMCfgEeNode::NODE_OR:
      for (int i = 0; i < in_node->getChildCount(); ++i)
        if (EvalNode(in_node->getChild(i), in_config, in_view)) return true;
      return false;
    case PLMCfgEeNode::NODE_NOT:
      return !EvalNode(in_node->getChild(0), in_config, in_view);
    case PLMCfgEeNode::NODE_OPTION:
      // An option of another model is never in the set, so it counts as not taken, and a Not
      // around it is true.
      return in_config.options.count(static_cast<const PLMCfgEeOptionNode*>(in_node)->getOption()) != 0;
    case PLMCfgEeNode::NODE_NAMED_EFF: {
      const PLMCfgEeEffectivity* eff = static_cast<const PLMCfgEeNamedEffNode*>(in_node)->getEffectivity();
      const auto* multi = eff ? PLMCfgEeMultiModelExpression::cast(eff->getExpr()) : nullptr;
      // A missing or opaque effectivity counts as false, but the added failure keeps that value
      // from passing as a real answer.
      if (!multi) ADD_FAILURE() << "opaque named effectivity in a test expression";
      return multi && EvalMulti(*multi, in_config, in_view);
    }
    default:
      // Unit ranges, for example, have no case here, so an expression that contains them cannot be
      // judged with Means.
      ADD_FAILURE() << "criteria kind not used by these tests: " << in_node->getKind();
      return false;
  }
}

// The multi-model rule, then, for an effectivity, the operations that count
// in the view (0 none; 1 those of OFFICIALIZED changes; 2 those of defined
// changes that are not REJECTED; 3 every one).
inline bool EvalMulti(const PLMCfgEeMultiModelExpression& in_expr, const Config& in_config, int in_view) {
  PLMCfgEeNodeRef global;
  // Any code but S_OK means there are no global criteria, which restrict nothing and count as
  // true.
  bool value = in_expr.getGlobalCriteria(global) != S_OK || EvalNode(global.getNode(), in_config, in_view);
  if (in_expr.hasModelCriteria()) {
    // As soon as one model has criteria, a model without its own is excluded: an expression with a
    // context for Bike alone is false on each Car configuration. With no model criteria at all the
    // global part decides.
    const auto* own = in_expr.getModelCriteria(*in_config.model);
    value = value && own && EvalNode(own->getCriteria().getNode(), in_config, in_view);
  }
  const auto* eff = PLMCfgEeEffectivityExpression::cast(&in_expr);
  if (!eff || !eff->getOperationStack()) return value;
  // Operations act on the running value one after the other, so their order counts. Where X holds,
  // a CUT by X followed by an EXTEND by X ends true, while the reverse order ends false.
  for (PLMCfgInObject* o : *eff->getOperationStack()) {
    const auto* op = static_cast<const PLMCfgEeExpressionOperation*>(o);
    const PLMCfgEePredefEff* change = op->getChange();
    // View 1 drops rejected operations as well, even those of an officialized change. View 3 keeps
    // them, along with those of undefined changes.
    const bool counts = in_view == 3 || (in_view == 1 && change->getPublicationStatus() == PLMCfgEePredefEff::OFFICIALIZED &&
                                         !op->isRejected()) ||
                        (in_view == 2 && change->isDefined() && !op->isRejected());
    if (!counts) continue;
    const auto* x = PLMCfgEeMultiModelExpression::cast(change->getExpr());
    // A change without a multi-model expression counts as false: CUT and EXTEND then leave the
    // value alone, while CONSTRAIN makes it false.
    const bool xv = x && EvalMulti(*x, in_config, in_view);
    switch (op->getKind()) {
      case PLMCfgEeExpressionOperation::CUT: value = value && !xv; break;
      case PLMCfgEeExpressionOperation::CONSTRAIN: value = value && xv; break;
      case PLMCfgEeExpressionOperation::EXTEND: value = value || xv; break;
    }
  }
  return value;
}

// Whether the expression means in_expected on every configuration of the
// context (of in_onlyModel when one is named).
inline ::testing::AssertionResult Means(const PLMCfgEeExpressionContext& in_context,
                                        const PLMCfgEeMultiModelExpression& in_expr, int in_view,
                                        const std::function<bool(const Config&)>& in_expected,
                                        const char* in_onlyModel = nullptr) {
  // Stops at the first configuration that differs and names its model and options. The name in
  // in_onlyModel must match exactly, since configurations of other models are skipped without
  // being compared.
  for (const Config& c : AllConfigs(in_context)) {
    if (in_onlyModel && c.model->getName().str() != in_onlyModel) continue;
    if (EvalMulti(in_expr, c, in_view) != in_expected(c)) {
      std::string options;
      for (const auto* o : c.options) options += " " + o->getName().str();
      return ::testing::AssertionFailure() << "differs on " << c.model->getName().str() << ":" << options << " for "
                                           << in_expr.toString().str();
    }
  }
  return ::testing::AssertionSuccess();
}

// Names of options, as the oracle's predicates test them.
inline bool Takes(const Config& in_config, const char* in_option) {
  // The search goes by option name across all features, so names must be unique within a model for
  // a predicate to be exact.
  for (const auto* o : in_config.options)
    if (o->getName().str() == in_option) return true;
  return false;
}
inline bool On(const Config& in_config, const char* in_model) { return in_config.model->getName().str() == in_model; }

// The map read back from a record's binary within a context (null on failure).
struct ReadBack {
  PLMCfgBinaryExprData data;
  PLMCfgInMap* pMap = nullptr;
  HRESULT rc = E_FAIL;
  ReadBack(const ORXCfgExpressionData& in_record, const PLMCfgEeExpressionContext& in_context) {
    // rc keeps the code of the first step that fails; Read is not tried on data that could not be
    // generated.
    rc = in_record.generateCfgBinaryExprData(in_context, data);
    if (SUCCEEDED(rc)) rc = PLMCfgBinaryExprParser::Read(data, pMap);
  }
  ~ReadBack() {
    if (pMap) {
      // The map owns its expressions, so they are deleted before the map itself. Pointers returned
      // by Domain end here too.
      pMap->DeleteAll();
      delete pMap;
    }
  }
  const PLMCfgEeMultiModelExpression* Domain(int in_domain) const {
    return pMap ? PLMCfgEeMultiModelExpression::cast(pMap->Get(PLMCfgInIntHolder(in_domain))) : nullptr;
  }
  std::vector<int> Domains() const {
    std::vector<int> out;
    if (pMap)
      for (const auto& e : *pMap) out.push_back(static_cast<const PLMCfgInIntHolder*>(e.key)->getValue());
    return out;
  }
};

// The status the decoupling-aware read gives a record's binary (-1 when it
// cannot be read).
inline int DecouplingStatusOf(const ORXCfgExpressionData& in_record, const PLMCfgEeExpressionContext& in_context) {
  PLMCfgBinaryExprData data;
  if (FAILED(in_record.generateCfgBinaryExprData(in_context, data))) return -1;
  PLMCfgInMap* pMap = nullptr;
  PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
  if (FAILED(PLMCfgBinaryExprParser::Read(data, pMap, status, 0, -2))) return -1;
  // The map is a by-product here: only the status is wanted.
  pMap->DeleteAll();
  delete pMap;
  return status;
}

// --- Expression XML of the tests (docs/xml-dialect.md) ---------------------------

inline std::string Opt(const char* in_feature, const char* in_option, const char* in_selectedBy = nullptr) {
  // A null in_selectedBy leaves the attribute out. Names are inserted without XML escaping, here
  // and in the builders below, so they must not contain quotes, ampersands or angle brackets.
  std::string by = in_selectedBy ? std::string(" SelectedBy=\"") + in_selectedBy + "\"" : "";
  return std::string("<Feature Type=\"ConfigFeature\" Name=\"") + in_feature + "\"><Feature Type=\"ConfigFeature\" Name=\"" +
         in_option + "\"" + by + "/></Feature>";
}
inline std::string Not(const std::string& in_body) { return "<Not>" + in_body + "</Not>"; }
// Takes exactly two operands; three are written by nesting, as in Or(a, Or(b, c)).
inline std::string Or(const std::string& a, const std::string& b) { return "<Or>" + a + b + "</Or>"; }
inline std::string And(const std::string& a, const std::string& b) { return "<And>" + a + b + "</And>"; }
inline std::string Ctx(const char* in_model, const std::string& in_body) {
  return std::string("<Context HolderType=\"Model\" HolderName=\"") + in_model + "\">" + in_body + "</Context>";
}
inline ORXUnicodeString Eff(const std::string& in_contexts) {
  // No domain is written into the text. The tests of stored forms pass it as an argument beside
  // the XML.
  return ORXUnicodeString("<EffectivityExpression>" + in_contexts + "</EffectivityExpression>");
}
inline ORXUnicodeString Filter(const char* in_model, const std::string& in_body, const char* in_view = nullptr) {
  std::string view = in_view ? std::string(" View=\"") + in_view + "\"" : "";
  return ORXUnicodeString("<FilterExpression" + view + "><FilterSelection SelectionMode=\"Strict\">" +
                          Ctx(in_model, in_body) + "</FilterSelection></FilterExpression>");
}

constexpr const char* kChannel = "ORXCfgExpressionKernelServices";

}  // namespace kernel_test
