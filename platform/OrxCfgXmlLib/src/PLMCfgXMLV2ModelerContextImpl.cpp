/*
 * Answers questions about configuration objects from facts stored beforehand. SetFact and SetName
 * fill maps keyed by the bytes WriteKey makes for an object: its guid for a dictionary object,
 * else its address. Getters that take an object look its fact up through GetFact, by way of Answer
 * for text and Order for integers, and a fact that was not set gives E_FAIL except for a
 * description. GetNameForPLMID runs the other way, from a PLMID value to the object's key and then
 * to its name.
 */
#include "PLMCfgXMLV2ModelerContextImpl.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "PLMCfgEeDicoObject.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgXMLV2IModelerContext, PLMCfgInObject)
PLMCfgXMLV2IModelerContext::~PLMCfgXMLV2IModelerContext() = default;

PLMCFGIN_DEFINE_TYPE(PLMCfgXMLV2ModelerContextImpl, PLMCfgXMLV2IModelerContext)

const char* const PLMCfgXMLV2ModelerContextImpl::PLMID = "PLMID";
// These texts are the inner keys of m_facts: a getter finds a value only if SetFact was given the
// same text.
const char* const PLMCfgXMLV2ModelerContextImpl::Description = "Description";
const char* const PLMCfgXMLV2ModelerContextImpl::DisplayName = "DisplayName";
const char* const PLMCfgXMLV2ModelerContextImpl::MarketingName = "MarketingName";
const char* const PLMCfgXMLV2ModelerContextImpl::CurrentState = "CurrentState";
const char* const PLMCfgXMLV2ModelerContextImpl::Revision = "Revision";
const char* const PLMCfgXMLV2ModelerContextImpl::SequenceOrder = "SequenceOrder";

PLMCfgXMLV2ModelerContextImpl::PLMCfgXMLV2ModelerContextImpl() = default;
PLMCfgXMLV2ModelerContextImpl::~PLMCfgXMLV2ModelerContextImpl() = default;

// Writes the key into out_key, which must have kKeyBytes of room, and returns its length; no
// terminator is added. Two dictionary objects with the same guid share one key and so their facts.
size_t PLMCfgXMLV2ModelerContextImpl::WriteKey(const PLMCfgInObject* in_object, char* out_key) {
  static_assert(kKeyBytes >= 1 + PLMCfgInGuid::Size && kKeyBytes >= 1 + sizeof in_object, "key room");
  if (const PLMCfgEeDicoObject* d = PLMCfgEeDicoObject::cast(in_object)) {
    // The leading letter keeps guid keys and address keys apart even if the bytes after it agree.
    out_key[0] = 'g';
    std::memcpy(out_key + 1, d->getGuid().getArray(), PLMCfgInGuid::Size);
    return 1 + PLMCfgInGuid::Size;
  }
  out_key[0] = 'p';
  // Copies the pointer itself, not what it points to, so such a key identifies the object only
  // while it lives.
  std::memcpy(out_key + 1, &in_object, sizeof in_object);
  return 1 + sizeof in_object;
}

// The length is passed along because key bytes may be zero.
std::string PLMCfgXMLV2ModelerContextImpl::KeyOf(const PLMCfgInObject* in_object) {
  char key[kKeyBytes];
  return std::string(key, WriteKey(in_object, key));
}

void PLMCfgXMLV2ModelerContextImpl::SetFact(const PLMCfgInObject* in_object, const char* in_fact,
                                            std::string in_value) {
  if (!in_object || !in_fact) return;
  std::string key = KeyOf(in_object);
  // The slot still holds the previous value, or an empty string for a new fact, which the PLMID
  // branch needs to find the outdated index entry.
  std::string& slot = m_facts[key][in_fact];
  if (std::string(in_fact) == PLMID) {
    auto old = m_byPLMID.find(slot);
    // The entry goes only if it still leads to this object. If A and then B were given "x", the
    // entry leads to B, and moving A to "y" must leave it.
    if (old != m_byPLMID.end() && old->second == key) m_byPLMID.erase(old);
    m_byPLMID[in_value] = key;
  }
  // Moved last, since in_value serves as the index key above and slot as the old one.
  slot = std::move(in_value);
}

void PLMCfgXMLV2ModelerContextImpl::SetName(const PLMCfgInObject* in_object, std::string in_name) {
  if (in_object) m_names[KeyOf(in_object)] = std::move(in_name);
}

const std::string* PLMCfgXMLV2ModelerContextImpl::GetFact(const PLMCfgInObject* in_object,
                                                          const char* in_fact) const {
  // With no facts stored, the answer comes without building a key.
  if (m_facts.empty() || !in_fact) return nullptr;
  char key[kKeyBytes];
  // The key is looked up from the stack buffer, without making a string for it.
  auto o = m_facts.find(std::string_view(key, WriteKey(in_object, key)));
  if (o == m_facts.end()) return nullptr;
  auto f = o->second.find(in_fact);
  // The pointer leads to the stored string itself, so a later SetFact of the same fact shows
  // through it.
  return f == o->second.end() ? nullptr : &f->second;
}

HRESULT PLMCfgXMLV2ModelerContextImpl::Answer(const PLMCfgInObject& in_object, const char* in_fact,
                                              PLMCfgInString& out_answer) const {
  const std::string* v = GetFact(&in_object, in_fact);
  // On failure out_answer keeps what the caller had in it.
  if (!v) return E_FAIL;
  out_answer = PLMCfgInString(*v);
  return S_OK;
}

HRESULT PLMCfgXMLV2ModelerContextImpl::Order(const PLMCfgInObject& in_object, PLMCfgInIntHolder& out_order) const {
  const std::string* v = GetFact(&in_object, SequenceOrder);
  // An empty text is refused here because strtol would turn it into 0 with nothing left over,
  // which would pass as an order.
  if (!v || v->empty()) return E_FAIL;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise count against this value.
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(v->c_str(), &end, 10);
  // The whole text must be a number: "12a" stops at "a" and fails. The range test matters where
  // long is wider than int: there "2147483648" converts but does not fit.
  if (errno || *end || n < INT_MIN || n > INT_MAX) return E_FAIL;
  out_order.setValue(static_cast<int>(n));
  return S_OK;
}

HRESULT PLMCfgXMLV2ModelerContextImpl::GetDescription(const PLMCfgInObject& in_object,
                                                      PLMCfgInString& out_answer) const {
  // The result is dropped on purpose of the contract that a description is optional: without one
  // the answer is S_OK and out_answer stays as it was.
  Answer(in_object, Description, out_answer);
  return S_OK;
}

HRESULT PLMCfgXMLV2ModelerContextImpl::GetPLMID(const PLMCfgInObject& in_object, PLMCfgInString& out_answer) const {
  return Answer(in_object, PLMID, out_answer);
}

HRESULT PLMCfgXMLV2ModelerContextImpl::GetNameForPLMID(const PLMCfgInString& in_plmid,
                                                       PLMCfgInString& out_answer) const {
  auto o = m_byPLMID.find(in_plmid.str());
  if (o == m_byPLMID.end()) return E_FAIL;
  // An object may have a PLMID but no name, so this second lookup can fail on its own.
  auto n = m_names.find(o->second);
  if (n == m_names.end()) return E_FAIL;
  out_answer = PLMCfgInString(n->second);
  return S_OK;
}

HRESULT PLMCfgXMLV2ModelerContextImpl::GetDisplayName(const PLMCfgInObject& o, PLMCfgInString& a) const {
  return Answer(o, DisplayName, a);
}
// Models, product states and manufacturing plans share the same fact names; the object passed in
// decides whose value is read.
HRESULT PLMCfgXMLV2ModelerContextImpl::GetModelMarketingName(const PLMCfgInObject& o, PLMCfgInString& a) const {
  return Answer(o, MarketingName, a);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetModelCurrentState(const PLMCfgInObject& o, PLMCfgInString& a) const {
  return Answer(o, CurrentState, a);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetProductStateRevision(const PLMCfgInObject& o, PLMCfgInString& a) const {
  return Answer(o, Revision, a);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetProductStateMarketingName(const PLMCfgInObject& o,
                                                                    PLMCfgInString& a) const {
  return Answer(o, MarketingName, a);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetProductStateCurrentState(const PLMCfgInObject& o,
                                                                   PLMCfgInString& a) const {
  return Answer(o, CurrentState, a);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetManufacturingPlanRevision(const PLMCfgInObject& o,
                                                                    PLMCfgInString& a) const {
  return Answer(o, Revision, a);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetManufacturingPlanDisplayName(const PLMCfgInObject& o,
                                                                       PLMCfgInString& a) const {
  return Answer(o, DisplayName, a);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetManufacturingPlanCurrentState(const PLMCfgInObject& o,
                                                                        PLMCfgInString& a) const {
  return Answer(o, CurrentState, a);
}
// Options and features both read the SequenceOrder fact, so a text that is not an int fails for
// either.
HRESULT PLMCfgXMLV2ModelerContextImpl::GetOptionSequenceOrder(const PLMCfgInObject& o,
                                                              PLMCfgInIntHolder& out_order) const {
  return Order(o, out_order);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetFeatureSequenceOrder(const PLMCfgInObject& o, PLMCfgInString& out_model,
                                                               PLMCfgInIntHolder& out_order) const {
  return Order(o, out_order);
}
HRESULT PLMCfgXMLV2ModelerContextImpl::GetFeatureRevision(const PLMCfgInObject& o, PLMCfgInString& a) const {
  return Answer(o, Revision, a);
}
