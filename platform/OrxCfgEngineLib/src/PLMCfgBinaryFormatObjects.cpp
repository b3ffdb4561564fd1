/*
 * Turns the engine objects used by an expression into a table of kind, series number and GUID, and
 * such a table back into object pointers. On write, IndexOf gives an object its position and adds
 * an entry the first time it is met. On read, ResolveObjects builds one GuidResolver over the data
 * and looks the entries up in order, so a position written earlier leads to the matching object.
 * Both directions rely on kKinds. Series variables are stored under the GUID of their model, and
 * are therefore fetched back through that model.
 */
#include "PLMCfgBinaryFormatObjects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "PLMCfgBinaryExprData.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"

namespace PLMCfgBinaryFormat {

namespace {

// The class is held as a function pointer, so sType() runs when a row is used and not while static
// data is being initialised.
struct KindType {
  ObjectKind kind;
  PLMCfgInObjectTypeClass* (*type)();
};

// Most derived classes first: the first row whose class the object is of names it.
const KindType kKinds[] = {
    {kModel, &PLMCfgEeModelDico::sType},
    {kSelectionVar, &PLMCfgEeSelectionVar::sType},
    {kSelectionValue, &PLMCfgEeSelectionValue::sType},
    {kCategory, &PLMCfgEeCategory::sType},
    {kCatOption, &PLMCfgEeCatOptionVar::sType},
    {kSerialVar, &PLMCfgEeSerialVar::sType},
    {kSerialValue, &PLMCfgEeSerialVarValue::sType},
    {kTreeSeriesVar, &PLMCfgEeTreeSeriesVar::sType},
    {kTreeElement, &PLMCfgEeTreeSeriesElement::sType},
    {kMilestonesVar, &PLMCfgEeMilestonesVar::sType},
    {kMilestone, &PLMCfgEeMilestone::sType},
    {kPredefEff, &PLMCfgEePredefEff::sType},
    {kBasicEff, &PLMCfgEeBasicEff::sType},
};

// The kind comes from a table entry and may match no row; the null returned then makes
// ResolveObjects fail.
const PLMCfgInObjectTypeClass* TypeOfKind(uint8_t in_kind) {
  for (const KindType& k : kKinds) {
    if (k.kind == in_kind) return k.type();
  }
  return nullptr;
}

void CopyGuid(const PLMCfgInGuid& in_guid, unsigned char out_bytes[16]) {
  std::memcpy(out_bytes, in_guid.getArray(), 16);
}

}  // namespace

// Objects are matched by address, not by GUID: two distinct objects with the same GUID get two
// entries. out_index is written only on success.
HRESULT ObjectTableWriter::IndexOf(const PLMCfgInObject& in_object, uint32_t& out_index) {
  if (const uint32_t* found = m_index.Find(&in_object)) {
    out_index = *found;
    return S_OK;
  }
  const PLMCfgInObjectTypeClass* type = in_object.dType();
  if (type != m_lastType) {
    // Cleared first, so that a class matching no row is remembered as having no kind instead of
    // keeping the kind of the previous class.
    m_lastKind = 0;
    for (const KindType& k : kKinds) {
      if (PLMCfgInObjectTypeClass::isa(type, k.type())) {
        m_lastKind = k.kind;
        break;
      }
    }
    // The two series classes are tested before the general dictionary class, so their entries take
    // the model's GUID even if they are dictionary objects as well.
    m_lastHolder = PLMCfgInObjectTypeClass::isa(type, PLMCfgEeSerialVar::sType())       ? GuidHolder::kSerialModel
                   : PLMCfgInObjectTypeClass::isa(type, PLMCfgEeTreeSeriesVar::sType()) ? GuidHolder::kTreeModel
                   : PLMCfgInObjectTypeClass::isa(type, PLMCfgEeDicoObject::sType())    ? GuidHolder::kDicoObject
                                                                                        : GuidHolder::kNone;
    m_lastType = type;
  }
  if (m_lastKind == 0) return E_INVALIDARG;
  ObjectRef ref;
  ref.kind = m_lastKind;
  switch (m_lastHolder) {
    case GuidHolder::kSerialModel: {
      const auto& serial = static_cast<const PLMCfgEeSerialVar&>(in_object);
      // The series number tells apart the variables of one model, which all share its GUID in the
      // table.
      ref.series = static_cast<uint8_t>(serial.getType());
      CopyGuid(serial.getModel().getGuid(), ref.guid);
      break;
    }
    case GuidHolder::kTreeModel: {
      const auto& tree = static_cast<const PLMCfgEeTreeSeriesVar&>(in_object);
      ref.series = static_cast<uint8_t>(tree.getSeriesNumber());
      CopyGuid(tree.getModel().getGuid(), ref.guid);
      break;
    }
    case GuidHolder::kDicoObject: CopyGuid(static_cast<const PLMCfgEeDicoObject&>(in_object).getGuid(), ref.guid); break;
    case GuidHolder::kNone: return E_INVALIDARG;
  }
  // One nonzero byte is enough to count as valuated; a GUID of sixteen zero bytes is refused.
  bool valuated = false;
  for (unsigned char b : ref.guid) valuated = valuated || b != 0;
  if (!valuated) return E_INVALIDARG;
  try {
    if (m_refs.empty()) m_refs.reserve(16);
    m_refs.push_back(ref);
    // The position is the index of the entry just pushed: the third object added gets 2.
    m_index.Insert(&in_object, static_cast<uint32_t>(m_refs.size() - 1));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  out_index = static_cast<uint32_t>(m_refs.size() - 1);
  return S_OK;
}

namespace {

// Finds a dictionary object by GUID: the data's lists first, then its context.
class GuidResolver {
public:
  // Gathers the dictionary objects of all the lists once, so that each later lookup need not walk
  // them again. The order of the lists matters: it decides which object wins when a GUID occurs
  // twice.
  explicit GuidResolver(const PLMCfgBinaryExprData& in_data) : m_context(in_data.getExpressionContext()) {
    const PLMCfgInList* lists[] = {&in_data.getListExprCriteria(),          &in_data.getListExprCriteriaRule(),
                                   &in_data.getListExprCriteriaDefault(),   &in_data.getListExprCriteriaDismissed(),
                                   &in_data.getListExprCriteriaIncompatible(), &in_data.getListExprImpactingCriteria(),
                                   &in_data.getListCriteriaEeModel(),       &in_data.getListInheritedEffectivity(),
                                   &in_data.getListInheritedEffectivityModel()};
    size_t count = 0;
    for (const PLMCfgInList* list : lists) count += static_cast<size_t>(list->GetLength());
    m_listed.reserve(count);
    for (const PLMCfgInList* list : lists) {
      for (PLMCfgInObject* object : *list) {
        // Entries that are not dictionary objects are dropped here, so count is only an upper
        // bound for the reserve.
        if (PLMCfgEeDicoObject* dico = PLMCfgEeDicoObject::cast(object)) m_listed.push_back(dico);
      }
    }
    // The first object listed with a GUID is the one found: a longer list
    // is sorted by GUID (any fixed order of the bytes), then by place.
    if (m_listed.size() > kScanned) {
      m_sorted.reserve(m_listed.size());
      for (size_t i = 0; i < m_listed.size(); ++i) m_sorted.push_back({Key(m_listed[i]->getGuid()), i, m_listed[i]});
      // std::sort does not keep equal elements in order, hence the comparison by place. With the
      // same GUID at places 4 and 20, place 4 sorts first, which is also the one the plain scan
      // would return.
      std::sort(m_sorted.begin(), m_sorted.end(), [](const Sorted& a, const Sorted& b) {
        return a.key != b.key ? a.key < b.key : a.place < b.place;
      });
    }
  }

  PLMCfgInObject* Find(const PLMCfgInGuid& in_guid) const {
    if (!m_sorted.empty()) {
      const std::pair<uint64_t, uint64_t> key = Key(in_guid);
      // Compares keys alone, so it stops at the first entry with this GUID, the one with the
      // lowest place.
      auto found = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                                    [](const Sorted& a, const std::pair<uint64_t, uint64_t>& k) { return a.key < k; });
      if (found != m_sorted.end() && found->key == key) return found->object;
    } else {
      for (PLMCfgEeDicoObject* dico : m_listed)
        if (dico->getGuid() == in_guid) return dico;
    }
    // The context is asked only after the lists have missed, so a listed object takes precedence
    // over it.
    PLMCfgInObject* object = nullptr;
    if (m_context && m_context->GetEEObject(in_guid, object) && object) return object;
    return nullptr;
  }

private:
  struct Sorted {
    std::pair<uint64_t, uint64_t> key;
    size_t place;  // in m_listed
    PLMCfgEeDicoObject* object;
  };
  // Copies the 16 bytes into two integers for fast comparison. Their order depends on the byte
  // order of the machine, which does no harm because keys stay in memory and are never written
  // out.
  static std::pair<uint64_t, uint64_t> Key(const PLMCfgInGuid& in_guid) {
    std::pair<uint64_t, uint64_t> key;
    std::memcpy(&key.first, in_guid.getArray(), 8);
    std::memcpy(&key.second, in_guid.getArray() + 8, 8);
    return key;
  }

  // Up to this many listed objects are looked through rather than sorted.
  static constexpr size_t kScanned = 32;
  // May be null, in which case only the listed objects can be found.
  const PLMCfgEeExpressionContext* m_context;
  std::vector<PLMCfgEeDicoObject*> m_listed;  // in the order of the lists
  std::vector<Sorted> m_sorted;               // when there are more: the same by GUID
};

}  // namespace

// Works on a local vector and swaps it in at the end, so out_objects is unchanged when any entry
// fails.
HRESULT ResolveObjects(const std::vector<ObjectRef>& in_refs, const PLMCfgBinaryExprData& in_data,
                       std::vector<PLMCfgInObject*>& out_objects) {
  GuidResolver resolver(in_data);
  std::vector<PLMCfgInObject*> objects;
  objects.reserve(in_refs.size());
  for (const ObjectRef& ref : in_refs) {
    const PLMCfgInObjectTypeClass* type = TypeOfKind(ref.kind);
    if (!type) return E_FAIL;
    PLMCfgInObject* found = resolver.Find(PLMCfgInGuid(ref.guid));
    // The GUID of these two kinds names the model, so the object found must be a model, from which
    // the variable is then taken.
    if (ref.kind == kSerialVar || ref.kind == kTreeSeriesVar) {
      PLMCfgEeModelDico* model = PLMCfgEeModelDico::cast(found);
      if (!model) return E_FAIL;
      if (ref.kind == kSerialVar) {
        // The number is checked before the cast, so that only the three listed enumerators reach
        // getSeriesVariable.
        if (ref.series != PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE && ref.series != PLMCfgEeSerialVar::SERIAL_UNIT &&
            ref.series != PLMCfgEeSerialVar::SERIAL_MANUF_PLAN)
          return E_FAIL;
        found = model->getSeriesVariable(static_cast<PLMCfgEeSerialVar::SerialExternalType>(ref.series));
      } else {
        if (ref.series != 18 && ref.series != 19) return E_FAIL;
        found = model->getTreeSeriesVariable(ref.series);
      }
    } else if (ref.series != 0) {
      // IndexOf sets a series number for series variables only, so a nonzero one on another kind
      // means a malformed entry.
      return E_FAIL;
    }
    // A GUID can lead to an object of another class, for instance a category entry whose GUID
    // belongs to a model. Derived classes pass. The null test also covers a model that returned no
    // variable.
    if (!found || !PLMCfgInObjectTypeClass::isa(found->dType(), type)) return E_FAIL;
    objects.push_back(found);
  }
  out_objects.swap(objects);
  return S_OK;
}

}  // namespace PLMCfgBinaryFormat
