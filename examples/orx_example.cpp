// Walk-through of a product model shipped as XML, by two roads. The records
// road (this file) drives the kernel services: records and XML in, engine
// forms, a change operation and queries out, with no modeler object
// involved. The first road (orx_first_road.cpp) drives the expression
// objects on the in-memory modeler.
//
//   orx_example <data folder>     (for instance examples/data)
//   orx_example --help
//
// The data folder holds models/*.xml (every model dictionary), changes/
// (changes.txt: the change records and the operation to apply; one
// <name>.xml per change), effectivities/*.xml and firstroad/ (modeler.txt,
// filter.xml); examples/README.md says
// more. Each step is labelled; the first failing step prints its error line
// on standard error (for a mistake in a file: its path, line and column)
// and the program exits with 1.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ORXBinary.h"
#include "ORXCfgChangeRefData.h"
#include "ORXCfgExpressionContext.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInObject.h"
#include "PLMCfgInSet.h"
#include "PLMCfgInString.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"
#include "orx_example_support.h"

using namespace orx_example;
using KS = ORXCfgExpressionKernelServices;

namespace {

const char* const kUsage =
    "usage: orx_example <data folder>\n"
    "\n"
    "Runs the walk-through of the kernel services and of the expression objects\n"
    "on the data folder:\n"
    "  models/*.xml         the model dictionaries (every one is read)\n"
    "  changes/changes.txt  the change records and the operation to apply\n"
    "  changes/<name>.xml   the expression of each change record\n"
    "  effectivities/*.xml  the effectivities, one record each, in file-name order\n"
    "  firstroad/modeler.txt  the in-memory modeler's changes\n"
    "  firstroad/filter.xml   a filter of one model\n"
    "For instance: orx_example examples/data\n";

// "<file>:<line>:<column>: <message>", the form of a mistake in a file.
std::string At(const fs::path& in_file, unsigned in_line, unsigned in_column, const std::string& in_message) {
  return in_file.string() + ":" + std::to_string(in_line) + ":" + std::to_string(in_column) + ": " + in_message;
}

std::string At(const fs::path& in_file, const PLMCfgXMLV2ParserError& in_error) {
  return At(in_file, in_error.line, in_error.column, in_error.message.str());
}

// An engine context built from records, deleted (with what the build made)
// at the end of the scope.
struct BuiltContext {
  PLMCfgEeExpressionContext* pContext = nullptr;
  PLMCfgXMLV2IModelerContext* pModeler = nullptr;
  PLMCfgXMLV2ParserError error;
  PLMCfgInSet created{PLMCfgInObject::sType()};
  const HRESULT rc;

  explicit BuiltContext(const ORXCfgExpressionContext& in_records)
      : rc(KS::BuildEngineExpressionContext(in_records, pContext, error, created, pModeler, 1)) {}
  ~BuiltContext() {
    created.DeleteAll();
    delete pContext;
    delete pModeler;
  }
  BuiltContext(const BuiltContext&) = delete;
  BuiltContext& operator=(const BuiltContext&) = delete;
};

// The first model dictionary that the engine refuses, with the parser's
// message and position; empty when none is refused (the failure was not in
// the texts). Dictionaries are added one at a time, as a later one may use
// a feature of an earlier one.
std::string DictionaryMistake(const std::vector<fs::path>& in_files, const std::vector<ORXUnicodeString>& in_texts) {
  ORXCfgExpressionContext upTo;
  for (size_t i = 0; i < in_files.size(); ++i) {
    upTo.listXMLDicos.push_back(in_texts[i]);
    const BuiltContext built(upTo);
    if (FAILED(built.rc) && built.error.status != PLMCfgXMLV2ParserError::NoContentError)
      return At(in_files[i], built.error);
  }
  return "";
}

// The first expression text that the XML parser refuses within the records'
// context, with the parser's message and position; empty when it takes
// them all.
std::string ExpressionMistake(const ORXCfgExpressionContext& in_records, const std::vector<fs::path>& in_files,
                              const std::vector<ORXUnicodeString>& in_texts) {
  const BuiltContext built(in_records);
  if (FAILED(built.rc)) return "";
  for (size_t i = 0; i < in_texts.size(); ++i) {
    PLMCfgEeExpression* pExpr = nullptr;
    PLMCfgXMLV2ExpressionData data;
    PLMCfgXMLV2ParserError error;
    const HRESULT rc =
        ORXCfgXMLExprParser::Read(in_texts[i], *built.pContext, data, built.pModeler, pExpr, error, 1, 0, 1, 1);
    delete pExpr;
    if (FAILED(rc) && error.status != PLMCfgXMLV2ParserError::NoContentError) return At(in_files[i], error);
  }
  return "";
}

// A failed service that read the files' texts: the mistake in a file when
// one is found, else the call and its code.
void CheckXml(HRESULT in_rc, const std::string& in_step, const std::string& in_call, const std::string& in_mistake) {
  if (FAILED(in_rc) && !in_mistake.empty()) throw Failure(in_step, in_mistake);
  Check(in_rc, in_step, in_call);
}

// changes/changes.txt: one change record or the operation per line; blank
// lines and lines starting with '#' are skipped.
//   change <name> <UUID> <UNPUBLISHED|OFFICIALIZED|REJECTED> <description: the rest of the line>
//   operation <CUT|CONSTRAIN|EXTEND> <change name>
struct ChangeEntry {
  std::string name, uuid, description;
  ORXICfgChangeApplicability::PublicationStatus status;
};
struct OperationEntry {
  PLMCfgEeExpressionOperation::OperationKind kind;
  std::string change;
};
struct ChangeList {
  std::vector<ChangeEntry> changes;
  std::optional<OperationEntry> operation;
};

const struct {
  const char* name;
  ORXICfgChangeApplicability::PublicationStatus status;
} kStatuses[] = {{"UNPUBLISHED", ORXICfgChangeApplicability::UNPUBLISHED},
                 {"OFFICIALIZED", ORXICfgChangeApplicability::OFFICIALIZED},
                 {"REJECTED", ORXICfgChangeApplicability::REJECTED}};

const struct {
  const char* name;
  PLMCfgEeExpressionOperation::OperationKind kind;
} kKinds[] = {{"CUT", PLMCfgEeExpressionOperation::CUT},
              {"CONSTRAIN", PLMCfgEeExpressionOperation::CONSTRAIN},
              {"EXTEND", PLMCfgEeExpressionOperation::EXTEND}};

const char* StatusName(ORXICfgChangeApplicability::PublicationStatus in_status) {
  for (const auto& s : kStatuses)
    if (s.status == in_status) return s.name;
  return "?";
}

ChangeList ReadChangeList(const fs::path& in_file, const std::string& in_step) {
  std::istringstream lines(ReadFile(in_file, in_step));
  ChangeList list;
  unsigned lineNumber = 0;
  unsigned operationLine = 0, operationColumn = 0;  // where the operation names its change
  for (std::string line; std::getline(lines, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The words of the line with their columns (from 1); the description is
    // the rest of the line after the fourth word.
    std::vector<std::pair<std::string, unsigned>> words;
    size_t at = line.find_first_not_of(" \t");
    while (at != std::string::npos && words.size() < 4) {
      const size_t end = std::min(line.find_first_of(" \t", at), line.size());
      words.emplace_back(line.substr(at, end - at), static_cast<unsigned>(at + 1));
      at = line.find_first_not_of(" \t", end);
    }
    const std::string rest = at == std::string::npos ? "" : line.substr(at);
    auto fail = [&](unsigned in_column, const std::string& in_message) {
      throw Failure(in_step, At(in_file, lineNumber, in_column, in_message));
    };
    auto endColumn = [&] { return static_cast<unsigned>(line.size() + 1); };
    if (words.empty() || words[0].first[0] == '#') continue;
    if (words[0].first == "change") {
      if (words.size() < 4) fail(endColumn(), "expected: change <name> <UUID> <status> <description>");
      PLMCfgInGuid guid;
      if (FAILED(PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(words[2].first), guid)))
        fail(words[2].second, "not a UUID: \"" + words[2].first + "\"");
      ChangeEntry change{words[1].first, words[2].first, rest, ORXICfgChangeApplicability::UNPUBLISHED};
      bool known = false;
      for (const auto& s : kStatuses)
        if (words[3].first == s.name) change.status = s.status, known = true;
      if (!known)
        fail(words[3].second, "unknown status \"" + words[3].first + "\" (UNPUBLISHED, OFFICIALIZED or REJECTED)");
      for (const ChangeEntry& c : list.changes)
        if (c.name == change.name) fail(words[1].second, "change \"" + change.name + "\" is listed twice");
      list.changes.push_back(change);
    } else if (words[0].first == "operation") {
      if (words.size() != 3 || !rest.empty()) fail(words.size() > 3 ? words[3].second : endColumn(),
                                                   "expected: operation <CUT|CONSTRAIN|EXTEND> <change name>");
      if (list.operation) fail(words[0].second, "a second operation (the first is on line " +
                                                    std::to_string(operationLine) + ")");
      std::optional<PLMCfgEeExpressionOperation::OperationKind> kind;
      for (const auto& k : kKinds)
        if (words[1].first == k.name) kind = k.kind;
      if (!kind) fail(words[1].second, "unknown operation \"" + words[1].first + "\" (CUT, CONSTRAIN or EXTEND)");
      list.operation = OperationEntry{*kind, words[2].first};
      operationLine = lineNumber;
      operationColumn = words[2].second;
    } else {
      fail(words[0].second, "unknown line \"" + words[0].first + "\" (change or operation)");
    }
  }
  if (list.operation) {
    bool listed = false;
    for (const ChangeEntry& c : list.changes) listed = listed || c.name == list.operation->change;
    if (!listed)
      throw Failure(in_step, At(in_file, operationLine, operationColumn,
                                "the operation's change \"" + list.operation->change + "\" is not listed"));
  }
  return list;
}

// The value of the first attribute in_name="..." of the text's root element.
std::string RootAttribute(const std::string& in_xml, const std::string& in_name) {
  size_t root = in_xml.find("<ModelDictionary");
  if (root == std::string::npos) return "";
  size_t at = in_xml.find(" " + in_name + "=\"", root);
  if (at == std::string::npos) return "";
  at += in_name.size() + 3;
  return in_xml.substr(at, in_xml.find('"', at) - at);
}

const struct {
  ORXCfgEffectivityView view;
  const char* label;
} kViews[] = {{CfgEffectivityView_Unset, "no"},
              {CfgEffectivityView_Source, "source"},
              {CfgEffectivityView_Current, "current"},
              {CfgEffectivityView_Projected, "projected"}};

std::string GuidText(const PLMCfgInGuid& in_guid) {
  PLMCfgInString text;
  if (FAILED(PLMCfgConversionServices::ConvertGuidToString(in_guid, text))) return "?";
  return text.str();
}

struct Named {
  std::string name, uuid;
};

// What each identifier of a dictionary text names ("option Color.Red",
// "product state Car B", ...), to annotate the records' UUID lists.
void AddDictionaryNames(const std::string& in_xml, std::vector<Named>& io_names) {
  static const std::regex element("<(\\w+)((?:\\s+[\\w:]+=\"[^\"]*\")*)\\s*/?>");
  static const std::regex attribute("([\\w:]+)=\"([^\"]*)\"");
  std::string feature, seriesType;
  for (std::sregex_iterator e(in_xml.begin(), in_xml.end(), element), end; e != end; ++e) {
    const std::string tag = (*e)[1], attrs = (*e)[2];
    std::string name, id, revision, type;
    for (std::sregex_iterator a(attrs.begin(), attrs.end(), attribute); a != end; ++a) {
      if ((*a)[1] == "Name") name = (*a)[2];
      else if ((*a)[1] == "Id") id = (*a)[2];
      else if ((*a)[1] == "Revision") revision = (*a)[2];
      else if ((*a)[1] == "Type") type = (*a)[2];
    }
    if (tag == "SerialSeries" || tag == "TreeSeries") seriesType = type == "ProductState" ? "product state" : "plan";
    if (id.empty()) continue;
    if (tag == "ModelDictionary") io_names.push_back({"model " + name, id});
    else if (tag == "Feature") io_names.push_back({"feature " + (feature = name), id});
    else if (tag == "Option") io_names.push_back({"option " + feature + "." + name, id});
    else if (tag == "Revision" || tag == "Element") io_names.push_back({seriesType + " " + name + " " + revision, id});
    else io_names.push_back({name, id});
  }
}

// The record's text form, each UUID line followed by what it names.
void PrintRecordText(const std::string& in_text, const std::vector<Named>& in_names) {
  std::istringstream lines(in_text);
  for (std::string line; std::getline(lines, line);) {
    std::string label;
    for (const Named& n : in_names)
      if (n.uuid == line) label = n.name;
    std::printf("    %s%s%s\n", line.c_str(), label.empty() ? "" : "  ", label.empty() ? "" : ("(" + label + ")").c_str());
  }
}

std::string NameOf(const std::vector<Named>& in_table, const PLMCfgInGuid& in_guid) {
  const std::string uuid = GuidText(in_guid);
  for (const Named& n : in_table)
    if (n.uuid == uuid) return n.name;
  return uuid;
}

std::string Join(std::vector<std::string> in_items) {
  if (in_items.empty()) return "(none)";
  std::sort(in_items.begin(), in_items.end());
  std::string out;
  for (const std::string& s : in_items) out += (out.empty() ? "" : ", ") + s;
  return out;
}

int Run(const fs::path& data) {
  std::printf("ORXCfgExpressions walk-through: records and XML in, engine forms out\n");
  std::printf("Data: %s\n", data.string().c_str());

  // 1. The model dictionaries: every one of models/.
  std::string step = "step 1 (model dictionaries)";
  Step(1, "read the model dictionaries");
  ORXCfgExpressionContext records;
  std::vector<Named> models;
  std::vector<Named> names;  // every identifier of the data, for the text forms
  const std::vector<fs::path> modelFiles = XmlFiles(data / "models", step, "model dictionary");
  for (const fs::path& file : modelFiles) {
    const std::string xml = ReadFile(file, step);
    records.listXMLDicos.push_back(ORXUnicodeString(xml));
    models.push_back({RootAttribute(xml, "Name"), RootAttribute(xml, "Id")});
    AddDictionaryNames(xml, names);
  }
  {
    const BuiltContext built(records);
    CheckXml(built.rc, step, "BuildEngineExpressionContext",
             FAILED(built.rc) ? DictionaryMistake(modelFiles, records.listXMLDicos) : "");
  }
  for (size_t i = 0; i < models.size(); ++i)
    std::printf("  model %-5s %s  (models/%s)\n", models[i].name.c_str(), models[i].uuid.c_str(),
                modelFiles[i].filename().string().c_str());

  // 2. The change records of changes/changes.txt: each change's expression
  // is read from XML into a record within the dictionaries alone, then
  // carried by the change.
  step = "step 2 (change records)";
  Step(2, "make the change records from their XML");
  const ChangeList changeList = ReadChangeList(data / "changes" / "changes.txt", step);
  std::vector<Named> changes;
  for (const ChangeEntry& c : changeList.changes) {
    std::vector<ORXCfgExpressionData> expression;
    const fs::path file = data / "changes" / (c.name + ".xml");
    const std::vector<ORXUnicodeString> text{ORXUnicodeString(ReadFile(file, step))};
    const HRESULT rc = KS::setEffectivitiesExpressionData(records, text, CfgDomain_ConfigChange, expression);
    CheckXml(rc, step, "setEffectivitiesExpressionData for " + c.name,
             FAILED(rc) ? ExpressionMistake(records, {file}, text) : "");
    changes.push_back({c.name, c.uuid});
    names.push_back({"change " + c.name, c.uuid});
    std::printf("  change %s %s %s: %s\n", c.name.c_str(), c.uuid.c_str(), StatusName(c.status),
                c.description.c_str());
    ORXUnicodeString readBack;
    Check(KS::GetXMLExpressionFromData(records, expression.front(), CfgDomain_ConfigChange, CfgEffectivityView_Current,
                                       readBack),
          step, "GetXMLExpressionFromData for " + c.name);
    std::printf("  its expression, written back from its record:\n");
    PrintIndented(readBack.str(), "    ");
    records.listChangeRefs.emplace_back(ORXUnicodeString(c.name), ORXUnicodeString(c.description),
                                        ORXUnicodeString(c.uuid), expression.front(), c.status, 0);
  }
  if (changes.empty()) std::printf("  no change record in changes/changes.txt\n");

  // 3. The engine context built from the records.
  step = "step 3 (record context)";
  Step(3, "build the engine context from the records");
  {
    const BuiltContext built(records);
    PLMCfgEeExpressionContext* const pContext = built.pContext;
    std::string modelsHeld, changesHeld;
    if (SUCCEEDED(built.rc)) {
      for (const Named& m : models) {
        PLMCfgInGuid guid;
        PLMCfgEeModelDico* pModel = nullptr;
        if (SUCCEEDED(PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(m.uuid), guid)) &&
            pContext->GetModelDico(guid, pModel) == S_OK && pModel)
          modelsHeld += " " + m.name;
      }
      for (const Named& c : changes) {
        PLMCfgEePredefEff* pChange = nullptr;
        if (pContext->GetChange(PLMCfgInString(c.name), pChange) == S_OK && pChange) changesHeld += " " + c.name;
      }
    }
    Check(built.rc, step, "BuildEngineExpressionContext", built.error.message.str());
    std::printf("  context holds models:%s\n", modelsHeld.c_str());
    std::printf("  context holds changes:%s\n", changesHeld.c_str());
  }

  // 4. Effectivity records filled from XML, one per file.
  step = "step 4 (effectivity records)";
  Step(4, "fill the effectivity records from XML");
  const std::vector<fs::path> files = XmlFiles(data / "effectivities", step, "effectivity");
  std::vector<std::string> labels;
  std::vector<ORXUnicodeString> texts;
  for (const fs::path& f : files) {
    texts.push_back(ORXUnicodeString(ReadFile(f, step)));
    labels.push_back(FileLabel(f));
  }
  std::vector<ORXCfgExpressionData> effectivities;
  const HRESULT filled = KS::setEffectivitiesExpressionData(records, texts, CfgDomain_ConfigChange, effectivities);
  CheckXml(filled, step, "setEffectivitiesExpressionData",
           FAILED(filled) ? ExpressionMistake(records, files, texts) : "");
  for (size_t i = 0; i < effectivities.size(); ++i)
    std::printf("  record %zu %-10s from effectivities/%s\n", i + 1, labels[i].c_str(),
                files[i].filename().string().c_str());

  // 5. The change operation of changes/changes.txt on every record.
  step = "step 5 (change operation)";
  Step(5, "apply a change operation to every record");
  if (const std::optional<OperationEntry>& operation = changeList.operation) {
    const ORXCfgChangeRefData* pOperand = nullptr;
    for (const ORXCfgChangeRefData& c : records.listChangeRefs)
      if (c.m_name == ORXUnicodeString(operation->change)) pOperand = &c;
    Check(KS::performOperation(records, *pOperand, operation->kind, effectivities, 0), step, "performOperation");
    std::printf("  %s by %s applied to %zu records\n",
                PLMCfgEeExpressionOperation::toString(operation->kind).ConvertToChar(), operation->change.c_str(),
                effectivities.size());
  } else {
    std::printf("  no operation in changes/changes.txt\n");
  }

  // 6. Each record: its text form, its XML in each view, the changes its
  // compiled binary uses and the models on which it is false.
  step = "step 6 (records)";
  Step(6, "each record: text form, XML per view, changes used, models where false");
  for (size_t i = 0; i < effectivities.size(); ++i) {
    const ORXCfgExpressionData& record = effectivities[i];
    const std::string label = "record " + std::to_string(i + 1) + " " + labels[i];
    std::printf("\n-- %s --\n", label.c_str());
    std::printf("  text form:\n");
    PrintRecordText(record.toString().str(), names);

    for (const auto& v : kViews) {
      ORXUnicodeString xml;
      Check(KS::GetXMLExpressionFromData(records, record, CfgDomain_ConfigChange, v.view, xml), step,
            "GetXMLExpressionFromData (" + label + ", " + v.label + " view)");
      std::printf("  XML, %s view:\n", v.label);
      PrintIndented(xml.str(), "    ");
    }

    KS::ChangeIdSet used;
    Check(KS::GetChangesFromCPBin(record.compiledBin, used), step, "GetChangesFromCPBin (" + label + ")");
    std::vector<std::string> usedNames;
    for (const PLMCfgInGuid& g : used) usedNames.push_back(NameOf(changes, g));
    std::printf("  changes used by the compiled binary: %s\n", Join(usedNames).c_str());

    std::vector<unsigned char> bytes;
    Check(PLMCfgConversionServices::DecodeBase64(record.compiledBin.str(), bytes), step,
          "decoding the compiled binary (" + label + ")");
    const ORXBinary compiled(bytes.data(), bytes.size());
    std::list<PLMCfgInGuid> falseOn;
    Check(KS::isEffectivityFalseOnModels(compiled, CfgDomain_ConfigChange, CfgEffectivityView_Current, falseOn), step,
          "isEffectivityFalseOnModels (" + label + ")");
    std::vector<std::string> falseNames;
    for (const PLMCfgInGuid& g : falseOn) falseNames.push_back(NameOf(models, g));
    std::printf("  false on models (current view): %s\n", Join(falseNames).c_str());
  }

  RunFirstRoad(data, 7);

  std::printf("\nWalk-through complete.\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return Run(fs::path(argv[1]));
  } catch (const Failure& f) {
    std::fflush(stdout);
    std::fprintf(stderr, "ERROR: %s: %s\n", f.step.c_str(), f.what.c_str());
    return 1;
  }
}
