/*
 * Turns a filter effectivity into a framed binary form and back, and answers questions on that
 * form, such as its valuated domains. The payload is a 16-byte digest, a view byte, the criteria
 * and then the entries, whose literals refer to criteria by index and so need them read first.
 * Writing builds the whole payload in a Sink and frames it before touching the output. Reading
 * goes through Parse, which checks frame, digest and structure before a caller gets a result.
 * CriteriaBytes and SameCriteria instead walk the raw bytes by the counts of the criteria section.
 */
#include "PLMCfgCompiledBinaryParser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "PLMCfgBinaryFormat.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgFltEffectivityOps.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"

namespace {

const char kTag[3] = {'c', 'p', 'b'};
constexpr uint8_t kVersion = 1;
constexpr size_t kRevSize = 16;
constexpr uint32_t kMaxCount = 1u << 24;  // no count of the format exceeds this
enum Shape : uint8_t { kShapeOptions = 1, kShapeBit = 2, kShapeRanges = 3, kShapeItems = 4 };

// The kind of a criterion alone fixes the layout of its literals. Writer and reader both call
// this, so they stay in step; a kind not listed is handled as ranges.
Shape ShapeOf(uint8_t in_kind) {
  switch (in_kind) {
    case PLMCfgFltCriterion::kExclusiveFeature: return kShapeOptions;
    case PLMCfgFltCriterion::kFeature:
    case PLMCfgFltCriterion::kNamedEff: return kShapeBit;
    case PLMCfgFltCriterion::kTree: return kShapeItems;
    default: return kShapeRanges;
  }
}

// Appends values low byte first, the order in which Source reads them back: U32(258) stores 2, 1,
// 0, 0. Growth can throw std::bad_alloc, which the public Write catches.
class Sink {
public:
  std::vector<unsigned char> bytes;
  void U8(uint8_t v) { bytes.push_back(v); }
  void U32(uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i))); }
  void I64(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
  }
  void Guid(const PLMCfgInGuid& g) { bytes.insert(bytes.end(), g.getArray(), g.getArray() + 16); }
  void Count(size_t n) { U32(static_cast<uint32_t>(n)); }
};

// A criterion takes 27 bytes plus its lists: three single bytes, a 16-byte GUID and two 4-byte
// counts. ReadCriteria, CriteriaEnd and WriteAll rely on that figure and on this order, so a
// change here must be made there too.
void WriteCriteria(const std::vector<PLMCfgFltCriterion>& in_criteria, Sink& s) {
  s.Count(in_criteria.size());
  for (const PLMCfgFltCriterion& c : in_criteria) {
    s.U8(c.kind);
    s.U8(c.series);
    s.U8(c.flag);
    s.Guid(c.id);
    s.Count(c.values.size());
    for (const PLMCfgInGuid& g : c.values) s.Guid(g);
    s.Count(c.keys.size());
    for (int64_t k : c.keys) s.I64(k);
  }
}

// in_kind must be the kind of the criterion that l.criterion points to. It picks the fields that
// are written, and the shape byte lets ReadLiteral check that both sides agree.
void WriteLiteral(const PLMCfgFltLiteral& l, uint8_t in_kind, Sink& s) {
  s.U32(l.criterion);
  Shape shape = ShapeOf(in_kind);
  s.U8(shape);
  switch (shape) {
    case kShapeOptions:
      s.Count(l.options.size());
      for (uint32_t o : l.options) s.U32(o);
      break;
    case kShapeBit:
      s.U32(l.option);
      s.U8(l.positive ? 1 : 0);
      break;
    case kShapeRanges:
      s.Count(l.ranges.size());
      for (const PLMCfgFltRange& r : l.ranges) {
        s.I64(r.from);
        s.U8(r.hasTo ? 1 : 0);
        // A range without an end stores 0 here, so its bytes do not depend on what r.to happens to
        // hold.
        s.I64(r.hasTo ? r.to : 0);
      }
      break;
    case kShapeItems:
      s.Count(l.items.size());
      for (const auto& it : l.items) {
        s.U32(it.first);
        s.U8(it.second ? 1 : 0);
      }
      break;
  }
}

// 16 bytes: two 64-bit FNV-1a digests (different offset bases) of the criteria section.
void Digest(const unsigned char* in_bytes, size_t in_size, unsigned char out_rev[kRevSize]) {
  // One pass: the two chains are independent, so their multiplications overlap.
  uint64_t h0 = 14695981039346656037ull, h1 = 0x6c62272e07bb0142ull;
  for (size_t i = 0; i < in_size; ++i) {
    const unsigned char b = in_bytes[i];
    h0 = (h0 ^ b) * 1099511628211ull;
    h1 = (h1 ^ b) * 1099511628211ull;
  }
  for (int i = 0; i < 8; ++i) {
    // Shifting the digests out byte by byte makes the result independent of the machine's byte
    // order.
    out_rev[i] = static_cast<unsigned char>(h0 >> (8 * i));
    out_rev[8 + i] = static_cast<unsigned char>(h1 >> (8 * i));
  }
}

// Reads little-endian values from [data, data + size) with a cursor of its
// own; every read is bounds-checked and a failed one moves nothing (E_FAIL).
class Source {
public:
  // in_position must not exceed in_size: each check uses the unsigned difference m_size - m_pos,
  // which would otherwise wrap to a huge number. Comparing against that difference also avoids the
  // overflow that m_pos + in_count could give.
  Source(const unsigned char* in_data, size_t in_size, size_t in_position)
      : m_data(in_data), m_size(in_size), m_pos(in_position) {}
  HRESULT U8(uint8_t& v) {
    if (m_size - m_pos < 1) return E_FAIL;
    v = m_data[m_pos++];
    return S_OK;
  }
  HRESULT U32(uint32_t& v) {
    if (m_size - m_pos < 4) return E_FAIL;
    v = Le(4);
    return S_OK;
  }
  HRESULT I32(int32_t& v) {
    if (m_size - m_pos < 4) return E_FAIL;
    v = static_cast<int32_t>(static_cast<uint32_t>(Le(4)));
    return S_OK;
  }
  HRESULT I64(int64_t& v) {
    if (m_size - m_pos < 8) return E_FAIL;
    v = static_cast<int64_t>(Le(8));
    return S_OK;
  }
  // out_p points into the source's own memory, so it is valid only as long as those bytes are.
  HRESULT Bytes(size_t in_count, const unsigned char*& out_p) {
    if (m_size - m_pos < in_count) return E_FAIL;
    out_p = m_data + m_pos;
    m_pos += in_count;
    return S_OK;
  }
  // Appends the next 16 bytes as a GUID.
  HRESULT Guid(std::vector<PLMCfgInGuid>& io_guids) {
    if (m_size - m_pos < 16) return E_FAIL;
    io_guids.emplace_back(m_data + m_pos);
    m_pos += 16;
    return S_OK;
  }
  HRESULT Guid(PLMCfgInGuid& g) {
    if (m_size - m_pos < 16) return E_FAIL;
    g.setArray(m_data + m_pos);
    m_pos += 16;
    return S_OK;
  }
  // A count whose elements take at least in_minBytes each must fit in what is left.
  HRESULT Count(size_t in_minBytes, uint32_t& n) {
    HRESULT hr = U32(n);
    if (FAILED(hr)) return hr;
    // The product is taken in 64 bits so that it cannot wrap. With 100 bytes left after the count
    // and 27 per element, 3 passes (81) and 4 fails (108). A damaged count is thus refused before
    // a caller sizes a vector by it.
    if (n > kMaxCount || static_cast<uint64_t>(n) * in_minBytes > Remaining()) return E_FAIL;
    return S_OK;
  }
  size_t Position() const { return m_pos; }
  size_t Remaining() const { return m_size - m_pos; }

private:
  // Makes no check of its own: the caller must have made sure that in_bytes are left. Advances the
  // cursor past them.
  uint64_t Le(int in_bytes) {
    uint64_t v = 0;
    for (int i = 0; i < in_bytes; ++i) v |= static_cast<uint64_t>(m_data[m_pos + i]) << (8 * i);
    m_pos += static_cast<size_t>(in_bytes);
    return v;
  }

  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos;
};

// Replaces whatever failure code expr gives by E_FAIL, which Parse later turns into the format's
// own code. The do-while makes it one statement, so it can be the body of a for loop.
#define ORX_TRY(expr)            \
  do {                           \
    if (FAILED(expr)) return E_FAIL; \
  } while (0)

HRESULT ReadCriteria(Source& s, std::vector<PLMCfgFltCriterion>& out) {
  uint32_t n = 0;
  ORX_TRY(s.Count(27, n));
  out.resize(n);
  for (PLMCfgFltCriterion& c : out) {
    ORX_TRY(s.U8(c.kind));
    ORX_TRY(s.U8(c.series));
    ORX_TRY(s.U8(c.flag));
    ORX_TRY(s.Guid(c.id));
    uint32_t v = 0;
    ORX_TRY(s.Count(16, v));
    // Reserves rather than resizes, because this overload of Guid appends to the vector.
    c.values.reserve(v);
    for (uint32_t i = 0; i < v; ++i) ORX_TRY(s.Guid(c.values));
    uint32_t k = 0;
    ORX_TRY(s.Count(8, k));
    c.keys.resize(k);
    for (int64_t& x : c.keys) ORX_TRY(s.I64(x));
  }
  return S_OK;
}

HRESULT ReadLiteral(Source& s, const std::vector<PLMCfgFltCriterion>& in_criteria, PLMCfgFltLiteral& l) {
  ORX_TRY(s.U32(l.criterion));
  uint8_t shape = 0;
  ORX_TRY(s.U8(shape));
  // The index is tested before it is used for the lookup. The stored shape must then be the one
  // the criterion's kind calls for, so a literal is never read in a layout foreign to its
  // criterion.
  if (l.criterion >= in_criteria.size() || shape != ShapeOf(in_criteria[l.criterion].kind)) return E_FAIL;
  uint32_t n = 0;
  uint8_t b = 0;
  switch (shape) {
    case kShapeOptions:
      ORX_TRY(s.Count(4, n));
      l.options.resize(n);
      for (uint32_t& o : l.options) ORX_TRY(s.U32(o));
      break;
    case kShapeBit:
      ORX_TRY(s.U32(l.option));
      ORX_TRY(s.U8(b));
      // Flags are refused unless 0 or 1, so that each state has a single encoding.
      if (b > 1) return E_FAIL;
      l.positive = b == 1;
      break;
    case kShapeRanges:
      // A range takes 17 bytes: 8 for the start, 1 for the flag and 8 for the end, which is
      // present even when the flag is 0.
      ORX_TRY(s.Count(17, n));
      l.ranges.resize(n);
      for (PLMCfgFltRange& r : l.ranges) {
        ORX_TRY(s.I64(r.from));
        ORX_TRY(s.U8(b));
        if (b > 1) return E_FAIL;
        r.hasTo = b == 1;
        ORX_TRY(s.I64(r.to));
        if (!r.hasTo && r.to != 0) return E_FAIL;
      }
      break;
    // Only kShapeItems gets here, since the shape was matched against ShapeOf above. An item is a
    // 4-byte index and a flag, hence 5.
    default:
      ORX_TRY(s.Count(5, n));
      l.items.resize(n);
      for (auto& it : l.items) {
        ORX_TRY(s.U32(it.first));
        ORX_TRY(s.U8(b));
        if (b > 1) return E_FAIL;
        it.second = b == 1;
      }
      break;
  }
  return S_OK;
}

constexpr size_t kCriteriaAt = PLMCfgBinaryFormat::kHeaderSize + kRevSize + 1;  // after the digest and the view

// Where the criteria section of in_data ends, read by its counts alone; false when it does not fit.
bool CriteriaEnd(const unsigned char* in_data, size_t in_size, size_t& out_end) {
  // Source needs a start position within the data, so shorter input is turned away first.
  if (in_size < kCriteriaAt) return false;
  Source s(in_data, in_size, kCriteriaAt);
  const unsigned char* p = nullptr;
  uint32_t n = 0;
  if (FAILED(s.Count(27, n))) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t values = 0, keys = 0;
    // Skips one criterion in the order WriteCriteria lays it out: 19 bytes are the three single
    // bytes and the GUID, then come the two counted lists. Nothing is stored, so no memory is
    // allocated.
    if (FAILED(s.Bytes(19, p)) || FAILED(s.Count(16, values)) || FAILED(s.Bytes(16 * size_t(values), p)) ||
        FAILED(s.Count(8, keys)) || FAILED(s.Bytes(8 * size_t(keys), p)))
      return false;
  }
  out_end = s.Position();
  return true;
}

// Fills out_eff as the bytes are read, so after a failure it may be partly built and must be
// dropped. *out_rev is set only once everything has passed, and points into the buffer's data.
HRESULT ParseAll(PLMCfgBioBuffer& io_buf, PLMCfgFltEffectivity& out_eff, const unsigned char** out_rev) {
  if (FAILED(io_buf.SetPosition(0))) return E_FAIL;
  const unsigned char* data = io_buf.GetData();
  uint32_t length = 0;
  ORX_TRY(PLMCfgBinaryFormat::CheckFrame(data, io_buf.GetSize(), kVersion, length));
  if (std::memcmp(data, kTag, 3) != 0 || length < kRevSize) return E_FAIL;
  if (!PLMCfgBinaryFormat::FrameChecksumMatches(data, length)) return E_FAIL;
  Source s(data, io_buf.GetSize(), PLMCfgBinaryFormat::kHeaderSize);
  const unsigned char* rev = nullptr;
  ORX_TRY(s.Bytes(kRevSize, rev));
  uint8_t view = 0;
  ORX_TRY(s.U8(view));
  out_eff.SetCompiledView(view);
  // The digest covers the criteria section alone, neither the view nor the entries, so
  // effectivities with equal criteria carry equal digests even when their entries differ.
  const size_t critStart = s.Position();
  ORX_TRY(ReadCriteria(s, out_eff.Criteria()));
  {
    unsigned char computed[kRevSize];
    Digest(data + critStart, s.Position() - critStart, computed);
    if (std::memcmp(computed, rev, kRevSize) != 0) return E_FAIL;
  }
  const std::vector<PLMCfgFltCriterion>& crit = out_eff.Criteria();
  uint32_t entries = 0;
  // The minimum sizes below come from the fixed parts: an entry is 4 + 1 + 4 + 4 = 13 (domain,
  // view, two counts), a model function 16 + 4 = 20 (GUID, count) and a literal 4 + 1 = 5
  // (criterion, shape).
  ORX_TRY(s.Count(13, entries));
  out_eff.Entries().resize(entries);
  for (PLMCfgFltEntry& e : out_eff.Entries()) {
    int32_t domain = 0;
    uint8_t v = 0;
    ORX_TRY(s.I32(domain));
    ORX_TRY(s.U8(v));
    e.domain = domain;
    e.view = v;
    uint32_t nc = 0;
    ORX_TRY(s.Count(16, nc));
    e.changes.reserve(nc);
    for (uint32_t i = 0; i < nc; ++i) ORX_TRY(s.Guid(e.changes));
    uint32_t nm = 0;
    ORX_TRY(s.Count(20, nm));
    e.models.resize(nm);
    for (PLMCfgFltModelFunction& mf : e.models) {
      ORX_TRY(s.Guid(mf.model));
      uint32_t cubes = 0;
      ORX_TRY(s.Count(4, cubes));
      mf.sop.resize(cubes);
      for (PLMCfgFltCube& cube : mf.sop) {
        uint32_t lits = 0;
        ORX_TRY(s.Count(5, lits));
        cube.resize(lits);
        for (PLMCfgFltLiteral& l : cube) ORX_TRY(ReadLiteral(s, crit, l));
      }
    }
  }
  // Bytes left after the last entry mean that the counts and the content disagree, so the form is
  // refused.
  if (s.Remaining() != 0) return E_FAIL;
  if (FAILED(out_eff.Validate())) return E_FAIL;
  ORX_TRY(io_buf.SetPosition(io_buf.GetSize()));
  if (out_rev) *out_rev = rev;
  return S_OK;
}

// Reads, and on failure marks the buffer failed and answers the format's code.
HRESULT Parse(PLMCfgBioBuffer& io_buf, PLMCfgFltEffectivity& out_eff, const unsigned char** out_rev) {
  HRESULT hr = S_OK;
  try {
    hr = ParseAll(io_buf, out_eff, out_rev);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;  // the bytes are not at fault: the buffer is not marked failed
  }
  if (FAILED(hr)) {
    const unsigned char* dummy = nullptr;
    // Moving to the end first leaves nothing to read, so the one-byte read that follows must fail.
    io_buf.SetPosition(io_buf.GetSize());
    io_buf.ReadBytes(1, dummy);  // marks the buffer failed
    return E_UNABLE_TO_READ_COMPILED_FORM;
  }
  return S_OK;
}

// Wraps all the domains in a separate list first, so a failure there leaves io_list untouched. A
// failure in the second loop leaves the values appended before it.
HRESULT AppendDomains(const std::vector<int>& in_domains, PLMCfgInListVal& io_list) {
  PLMCfgInListVal added(PLMCfgInIntHolder::sType());
  for (int d : in_domains)
    if (FAILED(added.PutBack(PLMCfgInIntHolder(d)))) return E_INVALIDARG;
  for (const PLMCfgInObjectVal* v : added)
    if (FAILED(io_list.PutBack(*v))) return E_INVALIDARG;
  return S_OK;
}

HRESULT WriteAll(const PLMCfgFltEffectivity& in_eff, PLMCfgBioBufferOut& io_out) {
  // Comes before any serialising because the literal loop below indexes Criteria() by l.criterion
  // without a test of its own.
  if (FAILED(in_eff.Validate())) return E_INVALIDARG;
  // Sized up front: the criteria exactly, the entries' functions by a guess.
  size_t critSize = 4;
  // A criterion with two values and one key adds 27 + 32 + 8 = 67 bytes; with the 4-byte count in
  // front, a single such criterion gives 71.
  for (const PLMCfgFltCriterion& c : in_eff.Criteria()) critSize += 27 + 16 * c.values.size() + 8 * c.keys.size();
  // The criteria get a Sink of their own because their digest stands before them in the body and
  // must be computed first.
  Sink crit;
  crit.bytes.reserve(critSize);
  WriteCriteria(in_eff.Criteria(), crit);
  Sink body;
  body.bytes.reserve(kRevSize + 1 + crit.bytes.size() + 256);
  unsigned char rev[kRevSize];
  Digest(crit.bytes.data(), crit.bytes.size(), rev);
  body.bytes.insert(body.bytes.end(), rev, rev + kRevSize);
  body.U8(static_cast<uint8_t>(in_eff.GetCompiledView()));
  body.bytes.insert(body.bytes.end(), crit.bytes.begin(), crit.bytes.end());
  body.Count(in_eff.Entries().size());
  for (const PLMCfgFltEntry& e : in_eff.Entries()) {
    body.U32(static_cast<uint32_t>(e.domain));
    body.U8(static_cast<uint8_t>(e.view));
    body.Count(e.changes.size());
    for (const PLMCfgInGuid& g : e.changes) body.Guid(g);
    body.Count(e.models.size());
    for (const PLMCfgFltModelFunction& mf : e.models) {
      body.Guid(mf.model);
      body.Count(mf.sop.size());
      for (const PLMCfgFltCube& cube : mf.sop) {
        body.Count(cube.size());
        for (const PLMCfgFltLiteral& l : cube) WriteLiteral(l, in_eff.Criteria()[l.criterion].kind, body);
      }
    }
  }
  std::vector<unsigned char> framed;
  const HRESULT hr = PLMCfgBinaryFormat::WriteFrame(kTag, kVersion, body.bytes.data(), body.bytes.size(), framed);
  if (FAILED(hr)) return hr;
  return io_out.WriteBytes(framed.data(), framed.size());
}

}  // namespace

HRESULT PLMCfgCompiledBinaryParser::Write(const PLMCfgFltEffectivity& in_eff, PLMCfgBioBufferOut& io_out) {
  try {
    return WriteAll(in_eff, io_out);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;  // io_out is only appended to at the very end
  }
}

// The pointer overloads in this class answer E_INVALIDARG for null and otherwise defer to the
// reference form.
HRESULT PLMCfgCompiledBinaryParser::Write(const PLMCfgFltEffectivity* in_eff, PLMCfgBioBufferOut& io_out) {
  return in_eff ? Write(*in_eff, io_out) : E_INVALIDARG;
}

// On success the caller takes over the new object. On every failing path out_object is null and
// the unique_ptr frees what was built.
HRESULT PLMCfgCompiledBinaryParser::Read(PLMCfgBioBuffer& io_buffer, PLMCfgInObject*& out_object) {
  out_object = nullptr;
  std::unique_ptr<PLMCfgFltEffectivity> eff(new (std::nothrow) PLMCfgFltEffectivity);
  if (!eff) return E_OUTOFMEMORY;
  HRESULT hr = Parse(io_buffer, *eff, nullptr);
  if (FAILED(hr)) return hr;
  out_object = eff.release();
  return S_OK;
}

HRESULT PLMCfgCompiledBinaryParser::Read(PLMCfgBioBuffer* io_buffer, PLMCfgInObject*& out_object) {
  out_object = nullptr;
  return io_buffer ? Read(*io_buffer, out_object) : E_INVALIDARG;
}

// Parses the whole form although only the digest is wanted, so a digest is given out only when
// every check has passed. out_rev points into the buffer's bytes rather than to a copy, and is
// left unchanged on failure.
HRESULT PLMCfgCompiledBinaryParser::ReadConfigRev(PLMCfgBioBuffer& io_buffer, const unsigned char*& out_rev) {
  PLMCfgFltEffectivity eff;
  const unsigned char* rev = nullptr;
  HRESULT hr = Parse(io_buffer, eff, &rev);
  if (SUCCEEDED(hr)) out_rev = rev;
  return hr;
}

HRESULT PLMCfgCompiledBinaryParser::ReadConfigRev(PLMCfgBioBuffer* io_buffer, const unsigned char*& out_rev) {
  return io_buffer ? ReadConfigRev(*io_buffer, out_rev) : E_INVALIDARG;
}

HRESULT PLMCfgCompiledBinaryParser::GetValuatedDomains(PLMCfgBioBuffer& io_buffer, PLMCfgInListVal& io_list) {
  PLMCfgFltEffectivity eff;
  HRESULT hr = Parse(io_buffer, eff, nullptr);
  if (FAILED(hr)) return hr;
  return AppendDomains(eff.GetDomains(), io_list);
}

// Lists domains as GetValuatedDomains does, but may replace domain 2 by the parts it splits into.
// If 4 or 5 is already present, 2 is kept as it is. Otherwise ClassifyDomain decides: from {2}, a
// domain that cannot be decoupled stays {2}, while a decouplable one gives {4} for evolution, {5}
// for variant and {4, 5} for both.
HRESULT PLMCfgCompiledBinaryParser::GetValuatedDomainsForDecoupling(PLMCfgBioBuffer& io_buffer,
                                                                    PLMCfgInListVal& io_list) {
  PLMCfgFltEffectivity eff;
  HRESULT hr = Parse(io_buffer, eff, nullptr);
  if (FAILED(hr)) return hr;
  std::vector<int> domains = eff.GetDomains();
  bool hasParts = false;
  for (int d : domains) hasParts = hasParts || d == 4 || d == 5;
  std::vector<int> listed;
  for (int d : domains) {
    if (d != 2 || hasParts) {
      listed.push_back(d);
      continue;
    }
    bool evolution = false, variant = false, decouplable = false;
    hr = PLMCfgFltEffectivityOps::ClassifyDomain(eff, 2, PLMCfgEeSemanticOptions(), decouplable, evolution, variant);
    if (FAILED(hr)) return hr;
    if (!decouplable) listed.push_back(2);
    if (decouplable && evolution) listed.push_back(4);
    if (decouplable && variant) listed.push_back(5);
  }
  // The parts were pushed where 2 stood, so ascending order has to be restored.
  std::sort(listed.begin(), listed.end());
  return AppendDomains(listed, io_list);
}

HRESULT PLMCfgCompiledBinaryParser::GetValuatedDomains(PLMCfgBioBuffer* io_buffer, PLMCfgInListVal& io_list) {
  return io_buffer ? GetValuatedDomains(*io_buffer, io_list) : E_INVALIDARG;
}

HRESULT PLMCfgCompiledBinaryParser::GetValuatedDomainsForDecoupling(PLMCfgBioBuffer* io_buffer,
                                                                    PLMCfgInListVal& io_list) {
  return io_buffer ? GetValuatedDomainsForDecoupling(*io_buffer, io_list) : E_INVALIDARG;
}

// The range [out_begin, out_end) starts at the count of the criteria. Both outputs keep their
// values when the answer is false.
bool PLMCfgCompiledBinaryParser::CriteriaBytes(const unsigned char* in_data, size_t in_size, size_t& out_begin,
                                               size_t& out_end) {
  size_t end = 0;
  if (!in_data || !CriteriaEnd(in_data, in_size, end)) return false;
  out_begin = kCriteriaAt;
  out_end = end;
  return true;
}

// Differing digests settle the matter at once. Equal digests do not prove equal criteria, since
// two contents can share a digest, so the sections are then measured and compared byte by byte.
// The sizes are tested first because the digest comparison reads past the header.
bool PLMCfgCompiledBinaryParser::SameCriteria(const unsigned char* in_a, size_t in_sizeA, const unsigned char* in_b,
                                              size_t in_sizeB) {
  const size_t revAt = PLMCfgBinaryFormat::kHeaderSize;
  if (!in_a || !in_b || in_sizeA < kCriteriaAt || in_sizeB < kCriteriaAt ||
      std::memcmp(in_a + revAt, in_b + revAt, kRevSize) != 0)
    return false;
  size_t endA = 0, endB = 0;
  return CriteriaEnd(in_a, in_sizeA, endA) && CriteriaEnd(in_b, in_sizeB, endB) && endA == endB &&
         std::memcmp(in_a + kCriteriaAt, in_b + kCriteriaAt, endA - kCriteriaAt) == 0;
}
