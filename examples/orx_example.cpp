// Walk-through of the kernel services on a small product model shipped as
// XML: records and XML in, engine forms, a change operation and queries out,
// with no modeler object involved.
//
//   orx_example <examples folder>     (reads <folder>/data/...)
//
// Each step is labelled; the first failing step prints its error line on
// standard error and the program exits with 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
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
#include "ORXResult.h"
#include "ORXUnicodeString.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInObject.h"
#include "PLMCfgInSet.h"
#include "PLMCfgInString.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace fs = std::filesystem;
using KS = ORXCfgExpressionKernelServices;

namespace {

// The changes of the product model; each one's expression is
// data/changes/<name>.xml.
struct ChangeSpec {
  const char* name;
  const char* description;
  const char* uuid;
  ORXICfgChangeApplicability::PublicationStatus status;
};
const ChangeSpec kChanges[] = {
    {"ECO-1", "Parts no longer fitted to red cars", "0000ec00-0000-0000-0000-000000000001",
     ORXICfgChangeApplicability::OFFICIALIZED},
    {"ECO-2", "High-roof vans, not yet published", "0000ec00-0000-0000-0000-000000000002",
     ORXICfgChangeApplicability::UNPUBLISHED},
};
// The change operation applied to every effectivity record.
const char* const kOperationChange = "ECO-1";
const PLMCfgEeExpressionOperation::OperationKind kOperationKind = PLMCfgEeExpressionOperation::CUT;

const struct {
  ORXCfgEffectivityView view;
  const char* label;
} kViews[] = {{CfgEffectivityView_Unset, "no"},
              {CfgEffectivityView_Source, "source"},
              {CfgEffectivityView_Current, "current"},
              {CfgEffectivityView_Projected, "projected"}};

const char* StatusName(ORXICfgChangeApplicability::PublicationStatus in_status) {
  switch (in_status) {
    case ORXICfgChangeApplicability::OFFICIALIZED: return "OFFICIALIZED";
    case ORXICfgChangeApplicability::REJECTED: return "REJECTED";
    default: return "UNPUBLISHED";
  }
}

class Failure {
public:
  Failure(std::string in_step, std::string in_what) : step(std::move(in_step)), what(std::move(in_what)) {}
  std::string step, what;
};

// Throws (inside this program only) when a service fails, so main reports
// the failing step once and exits non-zero.
void Check(HRESULT in_rc, const std::string& in_step, const std::string& in_call, const std::string& in_detail = "") {
  if (FAILED(in_rc)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(in_rc));
    throw Failure(in_step, in_call + " failed with " + code + (in_detail.empty() ? "" : " (" + in_detail + ")"));
  }
}

std::string ReadFile(const fs::path& in_path, const std::string& in_step) {
  std::ifstream in(in_path, std::ios::binary);
  if (!in) throw Failure(in_step, "cannot read " + in_path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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

void PrintIndented(const std::string& in_text, const char* in_indent) {
  std::istringstream lines(in_text);
  for (std::string line; std::getline(lines, line);) std::printf("%s%s\n", in_indent, line.c_str());
}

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

void Step(int in_number, const char* in_title) { std::printf("\n== Step %d: %s ==\n", in_number, in_title); }

int Run(const fs::path& in_folder) {
  const fs::path data = in_folder / "data";
  std::printf("ORXCfgExpressions walk-through: records and XML in, engine forms out\n");
  std::printf("Data: %s\n", data.string().c_str());

  // 1. The model dictionaries.
  std::string step = "step 1 (model dictionaries)";
  Step(1, "read the model dictionaries");
  ORXCfgExpressionContext records;
  std::vector<Named> models;
  std::vector<Named> names;  // every identifier of the data, for the text forms
  for (const char* file : {"Car.xml", "Van.xml"}) {
    const std::string xml = ReadFile(data / "models" / file, step);
    records.listXMLDicos.push_back(ORXUnicodeString(xml));
    models.push_back({RootAttribute(xml, "Name"), RootAttribute(xml, "Id")});
    AddDictionaryNames(xml, names);
    std::printf("  model %-4s %s  (models/%s)\n", models.back().name.c_str(), models.back().uuid.c_str(), file);
  }

  // 2. The change records: each change's expression is read from XML into
  // a record within the dictionaries alone, then carried by the change.
  step = "step 2 (change records)";
  Step(2, "make the change records from their XML");
  std::vector<Named> changes;
  for (const ChangeSpec& c : kChanges) {
    std::vector<ORXCfgExpressionData> expression;
    const std::string xml = ReadFile(data / "changes" / (std::string(c.name) + ".xml"), step);
    Check(KS::setEffectivitiesExpressionData(records, std::vector<ORXUnicodeString>{ORXUnicodeString(xml)},
                                             CfgDomain_ConfigChange, expression),
          step, std::string("setEffectivitiesExpressionData for ") + c.name);
    changes.push_back({c.name, c.uuid});
    names.push_back({std::string("change ") + c.name, c.uuid});
    std::printf("  change %s %s %s: %s\n", c.name, c.uuid, StatusName(c.status), c.description);
    ORXUnicodeString readBack;
    Check(KS::GetXMLExpressionFromData(records, expression.front(), CfgDomain_ConfigChange, CfgEffectivityView_Current,
                                       readBack),
          step, std::string("GetXMLExpressionFromData for ") + c.name);
    std::printf("  its expression, written back from its record:\n");
    PrintIndented(readBack.str(), "    ");
    records.listChangeRefs.emplace_back(ORXUnicodeString(c.name), ORXUnicodeString(c.description),
                                        ORXUnicodeString(c.uuid), expression.front(), c.status, 0);
  }

  // 3. The engine context built from the records.
  step = "step 3 (record context)";
  Step(3, "build the engine context from the records");
  {
    PLMCfgEeExpressionContext* pContext = nullptr;
    PLMCfgXMLV2IModelerContext* pModeler = nullptr;
    PLMCfgXMLV2ParserError error;
    PLMCfgInSet created(PLMCfgInObject::sType());
    const HRESULT rc = KS::BuildEngineExpressionContext(records, pContext, error, created, pModeler, 1);
    std::string modelsHeld, changesHeld;
    if (SUCCEEDED(rc)) {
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
    created.DeleteAll();
    delete pContext;
    delete pModeler;
    Check(rc, step, "BuildEngineExpressionContext", error.message.str());
    std::printf("  context holds models:%s\n", modelsHeld.c_str());
    std::printf("  context holds changes:%s\n", changesHeld.c_str());
  }

  // 4. Effectivity records filled from XML, one per file.
  step = "step 4 (effectivity records)";
  Step(4, "fill the effectivity records from XML");
  std::vector<fs::path> files;
  std::error_code listing;
  for (fs::directory_iterator it(data / "effectivities", listing), end; !listing && it != end; it.increment(listing))
    if (it->path().extension() == ".xml") files.push_back(it->path());
  if (listing) throw Failure(step, "cannot list " + (data / "effectivities").string() + ": " + listing.message());
  if (files.empty()) throw Failure(step, "no effectivity in " + (data / "effectivities").string());
  std::sort(files.begin(), files.end());
  std::vector<std::string> labels;
  std::vector<ORXUnicodeString> texts;
  for (const fs::path& f : files) {
    texts.push_back(ORXUnicodeString(ReadFile(f, step)));
    const std::string stem = f.stem().string();
    labels.push_back(stem.substr(stem.find('-') + 1));
  }
  std::vector<ORXCfgExpressionData> effectivities;
  Check(KS::setEffectivitiesExpressionData(records, texts, CfgDomain_ConfigChange, effectivities), step,
        "setEffectivitiesExpressionData");
  for (size_t i = 0; i < effectivities.size(); ++i)
    std::printf("  record %zu %-10s from effectivities/%s\n", i + 1, labels[i].c_str(),
                files[i].filename().string().c_str());

  // 5. One change operation on every record.
  step = "step 5 (change operation)";
  Step(5, "apply a change operation to every record");
  const ORXCfgChangeRefData* pOperand = nullptr;
  for (const ORXCfgChangeRefData& c : records.listChangeRefs)
    if (c.m_name == ORXUnicodeString(kOperationChange)) pOperand = &c;
  if (!pOperand) throw Failure(step, std::string("no change named ") + kOperationChange);
  Check(KS::performOperation(records, *pOperand, kOperationKind, effectivities, 0), step, "performOperation");
  std::printf("  %s by %s applied to %zu records\n", PLMCfgEeExpressionOperation::toString(kOperationKind).ConvertToChar(),
              kOperationChange, effectivities.size());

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

  std::printf("\nWalk-through complete.\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <examples folder>\n", argv[0]);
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
