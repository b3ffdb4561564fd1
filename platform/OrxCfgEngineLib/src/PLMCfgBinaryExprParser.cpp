/*
 * Converts between a map of expressions keyed by domain and the bytes of a binary container. Write
 * encodes the expressions in ascending domain order against one shared object table; the short
 * Read parses the container, resolves that table to objects and decodes each record with it. The
 * longer Read adds a step: it may split the entry of domain 2 into derived entries for domains 4
 * and 5 and reports what happened as a status, which RemoveDerivedParts needs to take them out
 * again. The remaining methods answer questions about the kind or the domains, without resolving
 * objects where that can be avoided.
 */
#include "PLMCfgBinaryExprParser.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryFormat.h"
#include "PLMCfgBinaryFormatExpr.h"
#include "PLMCfgBinaryFormatObjects.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeSemanticServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"

using namespace PLMCfgBinaryFormat;

// Reads the domains straight from the container, so no context is needed. They are appended in
// ascending order because ParseContainer refuses any other. An empty buffer counts as having no
// domains and gives S_OK, not a failure.
HRESULT PLMCfgBinaryExprParser::GetValuatedDomains(PLMCfgBioBuffer& in_buffer, PLMCfgInListVal& io_domains) {
  if (!io_domains.IsTypeAccepted(PLMCfgInIntHolder::sType())) return E_INVALIDARG;
  if (in_buffer.GetSize() == 0) return S_OK;
  Container container;
  HRESULT hr = ParseContainer(in_buffer.GetData(), in_buffer.GetSize(), container);
  if (FAILED(hr)) return hr;
  for (const Entry& entry : container.entries) {
    hr = io_domains.PutBack(PLMCfgInIntHolder(entry.domain));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Looks at the header alone, so success does not mean that the checksum or the body is good. The
// two coexistence kinds are reported as their plain counterparts, and a caller cannot tell them
// apart here.
HRESULT PLMCfgBinaryExprParser::GetExpressionType(PLMCfgBioBuffer& in_buffer, PLMCfgExpressionObjectType& out_type) {
  Kind kind = Kind::Effectivity;
  HRESULT hr = ParseKind(in_buffer.GetData(), in_buffer.GetSize(), kind);
  if (FAILED(hr)) return hr;
  switch (kind) {
    case Kind::Effectivity:
    case Kind::CoexistenceEffectivity:
      out_type = PLMCfgExpressionObjectType_Effectivity;
      break;
    case Kind::Change:
      out_type = PLMCfgExpressionObjectType_Change;
      break;
    case Kind::Filter:
    case Kind::CoexistenceFilter:
      out_type = PLMCfgExpressionObjectType_Filter;
      break;
  }
  return S_OK;
}

// --------------------------------------------------------------- Write / Read

namespace {

const int kDomainConfigChange = 2;
const int kDomainEvolution = 4;
const int kDomainVariant = 5;

struct DomainExpression {
  int domain;
  const PLMCfgEeExpression* expression;
};

// DeleteAll has to run before the delete, while the map can still reach its entries. Null is
// accepted.
void DeleteMap(PLMCfgInMap*& io_pMap) {
  if (!io_pMap) return;
  io_pMap->DeleteAll();
  delete io_pMap;
  io_pMap = nullptr;
}

// A map being filled: deleted with its expressions unless handed out.
struct MapDeleter {
  void operator()(PLMCfgInMap* in_pMap) const { DeleteMap(in_pMap); }
};
using MapPtr = std::unique_ptr<PLMCfgInMap, MapDeleter>;

// Runs in_body and reports an allocation failure inside it as E_OUTOFMEMORY:
// nothing is thrown across the interface. in_body hands out its results
// only once nothing can fail any more, so they stay untouched then.
template <typename Body>
HRESULT ReportingOutOfMemory(Body&& in_body) {
  try {
    return in_body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// The one call into the decision core for the decoupling status of a
// domain-2 entry: S_OK with both parts (new expressions of the entry's kind,
// either may be null) when it splits into an evolution and a variant part,
// S_FALSE when it does not, a failure code when it cannot tell (beyond the
// decision core's budget, say). Effectivities and changes are classified;
// E_NOTIMPL for any other kind, which is left unclassified.
HRESULT ClassifyForDecoupling(const PLMCfgInObject* in_entry, std::unique_ptr<PLMCfgEeExpression>& out_evolution,
                              std::unique_ptr<PLMCfgEeExpression>& out_variant) {
  HRESULT hr = E_NOTIMPL;
  if (const PLMCfgEeEffectivityExpression* effectivity = PLMCfgEeEffectivityExpression::cast(in_entry)) {
    PLMCfgEeEffectivityExpression *evolution = nullptr, *variant = nullptr;
    hr = effectivity->classifyAndDecouple(evolution, variant);
    // Both parts are taken over before the result is looked at, so a part handed out along with a
    // failure or S_FALSE is still deleted.
    out_evolution.reset(evolution);
    out_variant.reset(variant);
  } else if (const PLMCfgEeChangeExpression* change = PLMCfgEeChangeExpression::cast(in_entry)) {
    PLMCfgEeChangeExpression *evolution = nullptr, *variant = nullptr;
    hr = PLMCfgEeSemanticServices::ClassifyAndDecouple(*change, evolution, variant);
    out_evolution.reset(evolution);
    out_variant.reset(variant);
  }
  return hr;
}

}  // namespace

// Nothing reaches out_buffer until the whole container has been built in memory, so an expression
// that cannot be encoded leaves it untouched. An empty map is valid and gives a container of kind
// Effectivity without entries.
HRESULT PLMCfgBinaryExprParser::Write(const PLMCfgInMap& in_map, const PLMCfgBinaryExprData& in_data,
                                      PLMCfgBioBufferOut& out_buffer, unsigned int in_version) {
  (void)in_data;  // the bytes carry their own object table
  return ReportingOutOfMemory([&]() -> HRESULT {
    if (in_version != kVersion) return E_INVALIDARG;
    std::vector<DomainExpression> entries;
    Kind kind = Kind::Effectivity;
    for (const PLMCfgInMap::Entry& entry : in_map) {
      const PLMCfgInIntHolder* key = PLMCfgInIntHolder::cast(entry.key);
      const PLMCfgEeExpression* expression = PLMCfgEeExpression::cast(entry.value);
      if (!key || !expression) return E_INVALIDARG;
      Kind entryKind = Kind::Effectivity;
      HRESULT hr = KindOfExpression(*expression, entryKind);
      if (FAILED(hr)) return hr;
      // One kind tag covers the whole container, so a map that mixes an effectivity with a change
      // is refused. The first expression skips the test because kind still holds its initial value
      // then.
      if (!entries.empty() && entryKind != kind) return E_INVALIDARG;
      kind = entryKind;
      entries.push_back({key->getValue(), expression});
    }
    // WriteContainer demands strictly ascending domains, and this does not rely on the map's own
    // order: keys met as 5, 2, 4 are written as 2, 4, 5.
    std::sort(entries.begin(), entries.end(),
              [](const DomainExpression& a, const DomainExpression& b) { return a.domain < b.domain; });

    ObjectTableWriter objects;
    // Each Entry points into the bytes of its record, so these buffers must stay alive and
    // unchanged until WriteContainer has copied them. They are held by pointer, so growth of the
    // vector does not move the buffer objects.
    std::vector<std::unique_ptr<PLMCfgBioBufferOut>> records;
    Container container;
    container.kind = kind;
    for (const DomainExpression& entry : entries) {
      records.emplace_back(new PLMCfgBioBufferOut());
      HRESULT hr = EncodeExpression(*entry.expression, objects, *records.back());
      if (FAILED(hr)) return hr;
      if (records.back()->GetSize() > 0xFFFFFFFFu) return E_INVALIDARG;  // a record length is a u32
      Entry written;
      written.domain = entry.domain;
      written.record = records.back()->GetData();
      written.length = static_cast<uint32_t>(records.back()->GetSize());
      container.entries.push_back(written);
    }
    // Taken after the last record, since encoding is what tells the table which objects are used.
    container.objects = objects.GetRefs();
    std::vector<unsigned char> bytes;
    HRESULT hr = WriteContainer(container, bytes);
    if (FAILED(hr)) return hr;
    return out_buffer.WriteBytes(bytes.data(), bytes.size());  // appends all or nothing
  });
}

HRESULT PLMCfgBinaryExprParser::Read(PLMCfgBinaryExprData& in_data, PLMCfgInMap*& out_pMap) {
  // A non-null out_pMap is refused, so a map the caller still holds is not overwritten and lost.
  if (out_pMap || !in_data.m_pBinaryExpression) return E_INVALIDARG;
  return ReportingOutOfMemory([&]() -> HRESULT {
    const PLMCfgBioBuffer& buffer = *in_data.m_pBinaryExpression;
    Container container;
    // An empty buffer skips parsing, which would reject it for lacking a header, and ends as an
    // empty map.
    if (buffer.GetSize() > 0) {
      HRESULT hr = ParseContainer(buffer.GetData(), buffer.GetSize(), container);
      if (FAILED(hr)) return hr;
    }
    std::vector<PLMCfgInObject*> objects;
    // The records name objects by their index in this table, so the whole table is resolved before
    // the first record is decoded.
    HRESULT hr = ResolveObjects(container.objects, in_data, objects);
    if (FAILED(hr)) return hr;

    MapPtr pMap(new PLMCfgInMap(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType()));
    for (const Entry& entry : container.entries) {
      PLMCfgEeExpression* decoded = nullptr;
      hr = DecodeExpression(entry.record, entry.length, container.kind, objects, decoded);
      std::unique_ptr<PLMCfgEeExpression> expression(decoded);
      if (FAILED(hr)) return hr;
      // Until Put succeeds the expression has its own owner. On a failure it is deleted here, and
      // those stored earlier go with pMap.
      hr = pMap->Put(PLMCfgInIntHolder(entry.domain), expression.get());
      if (FAILED(hr)) return hr;
      expression.release();  // the map's now
    }
    out_pMap = pMap.release();
    return S_OK;
  });
}

// Reads the map as the short form does, then settles the decoupling status. Flag and scope values
// other than 0 and -2 are refused before anything is read. On failure both io_status and out_pMap
// keep their values.
HRESULT PLMCfgBinaryExprParser::Read(PLMCfgBinaryExprData& in_data, PLMCfgInMap*& out_pMap,
                                     PLMCfgEffectivityDecouplingStatus& io_status, unsigned char in_flag,
                                     int in_scope) {
  if (in_flag != 0 || in_scope != -2) return E_INVALIDARG;
  if (out_pMap) return E_INVALIDARG;
  return ReportingOutOfMemory([&]() -> HRESULT {
    PLMCfgInMap* pRead = nullptr;
    HRESULT hr = Read(in_data, pRead);
    if (FAILED(hr)) return hr;
    MapPtr pMap(pRead);

    PLMCfgEffectivityDecouplingStatus status = NotClassified;
    // An entry for domain 4 or 5 at this point came from the bytes, so the split was already
    // stored. A domain 2 entry beside it is then left alone and not classified.
    if (pMap->ContainsKey(PLMCfgInIntHolder(kDomainEvolution)) || pMap->ContainsKey(PLMCfgInIntHolder(kDomainVariant))) {
      status = Decoupled;
    } else if (const PLMCfgInObject* configChange = pMap->Get(PLMCfgInIntHolder(kDomainConfigChange))) {
      std::unique_ptr<PLMCfgEeExpression> evolution, variant;
      const HRESULT classified = ClassifyForDecoupling(configChange, evolution, variant);
      // S_OK with both parts null matches neither this branch nor the S_FALSE one, so the status
      // stays NotClassified and the map gains nothing.
      if (classified == S_OK && (evolution || variant)) {
        // A part that constrains nothing is not given: the split holds with
        // the parts there are.
        if (evolution) {
          hr = pMap->Put(PLMCfgInIntHolder(kDomainEvolution), evolution.get());
          if (SUCCEEDED(hr)) evolution.release();
        }
        if (SUCCEEDED(hr) && variant) {
          hr = pMap->Put(PLMCfgInIntHolder(kDomainVariant), variant.get());
          if (SUCCEEDED(hr)) variant.release();
        }
        // When the variant cannot be stored, the whole map is dropped, including an evolution part
        // already put in. The caller does not see a half-split result.
        if (FAILED(hr)) return hr;
        status = Decouplable;
      } else if (classified == S_FALSE) {
        status = Undecouplable;
      }
      // Any other answer leaves the entry unclassified: the map holds what was written.
    }
    io_status = status;
    out_pMap = pMap.release();
    return S_OK;
  });
}

// Undoes what the longer Read added, so io_map and in_status must come from the same call. With
// Decouplable, domains 4 and 5 were derived from domain 2 and can go; with Decoupled they were in
// the bytes and have to stay. S_FALSE means that nothing was removed.
HRESULT PLMCfgBinaryExprParser::RemoveDerivedParts(PLMCfgInMap& io_map, PLMCfgEffectivityDecouplingStatus in_status) {
  if (in_status != Decouplable) return S_FALSE;
  // The two deletions are separate statements because joining the calls with || would skip domain
  // 5 once domain 4 had been removed.
  const bool evolution = io_map.Delete(PLMCfgInIntHolder(kDomainEvolution)) == S_OK;
  const bool variant = io_map.Delete(PLMCfgInIntHolder(kDomainVariant)) == S_OK;
  return evolution || variant ? S_OK : S_FALSE;
}

HRESULT PLMCfgBinaryExprParser::GetValuatedDomainsForDecoupling(PLMCfgBinaryExprData& in_data,
                                                                PLMCfgInListVal& io_domains) {
  if (!in_data.m_pBinaryExpression) return E_INVALIDARG;
  if (!io_domains.IsTypeAccepted(PLMCfgInIntHolder::sType())) return E_INVALIDARG;
  // The full read needs something to resolve references with: a context or a non-empty merged
  // list. Without it the domains are given as stored, so bytes holding just domain 2 answer 2,
  // where a full read that splits the entry into both parts answers 2, 4, 5.
  const bool canResolve = in_data.getDependenciesType() != 2 &&
                          (in_data.getExpressionContext() || !in_data.getVolatileCriteriaList().IsEmpty());
  if (!canResolve) return GetValuatedDomains(*in_data.m_pBinaryExpression, io_domains);

  // Domains are gathered here first, so a failed read leaves io_domains as it was.
  std::vector<int> domains;
  HRESULT hr = ReportingOutOfMemory([&]() -> HRESULT {
    PLMCfgInMap* pRead = nullptr;
    PLMCfgEffectivityDecouplingStatus status = NotClassified;
    HRESULT read = Read(in_data, pRead, status, 0, -2);
    if (FAILED(read)) return read;
    MapPtr pMap(pRead);
    for (const PLMCfgInMap::Entry& entry : *pMap)
      domains.push_back(static_cast<const PLMCfgInIntHolder*>(entry.key)->getValue());
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  // Sorted so that the answer is in ascending order on both paths, whatever order the map gives.
  std::sort(domains.begin(), domains.end());
  for (int domain : domains) {
    hr = io_domains.PutBack(PLMCfgInIntHolder(domain));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
