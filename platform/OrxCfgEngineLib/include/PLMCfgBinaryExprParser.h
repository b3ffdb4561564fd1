#pragma once
// PLMCfgBinaryExprParser: writes a map of domain to engine expression as a
// binary expression and reads it back (format: docs/binary-format.md).
//
// Ownership:
//   - Write only reads the map, the data and the expressions;
//   - Read hands out a new map (key PLMCfgInIntHolder domain, value the
//     expression) and new expressions; the caller owns both and empties the
//     map with DeleteAll before deleting it. The expressions refer to the
//     objects of the data's lists and context, which must outlive them.
//   - On failure nothing is handed out: the output map pointer stays null.
//
//   PLMCfgInMap* pMap = nullptr;
//   if (SUCCEEDED(PLMCfgBinaryExprParser::Read(data, pMap))) { ...; pMap->DeleteAll(); delete pMap; }
//
// Every operation returns an HRESULT: E_INVALIDARG for a caller's bad
// argument, E_FAIL for bytes that are not a binary expression (truncated,
// corrupted, naming objects that cannot be found), E_OUTOFMEMORY.
#include "ORXResult.h"

class PLMCfgBinaryExprData;
class PLMCfgBioBuffer;
class PLMCfgBioBufferOut;
class PLMCfgInListVal;
class PLMCfgInMap;

// The kind of the expressions a binary expression holds (its kind tag).
enum PLMCfgExpressionObjectType {
  PLMCfgExpressionObjectType_Unknown = 0,
  PLMCfgExpressionObjectType_Effectivity = 1,  // "ebe", "cxe"
  PLMCfgExpressionObjectType_Change = 2,       // "cbe"
  PLMCfgExpressionObjectType_Filter = 3        // "fbe", "cxf"
};

class PLMCfgBinaryExprParser {
public:
  PLMCfgBinaryExprParser() = delete;

  // Status of the decoupling-aware read. Callers preset it to 0.
  enum PLMCfgEffectivityDecouplingStatus {
    NotClassified = 0,  // nothing to classify, or the classification is not available
    Decoupled = 1,      // the map holds an entry for domain 4 or 5
    Decouplable = 2,    // the domain-2 entry was split: its parts are added under 4 and 5
    Undecouplable = 3   // the domain-2 entry cannot be split
  };

  // Appends the binary expression of in_map to out_buffer. Every value must
  // be an engine expression of one kind (effectivity, change or filter) and
  // every object it uses must have a GUID. in_version must be 1.
  // E_INVALIDARG (nothing appended) otherwise. in_data is not consulted: the
  // bytes carry their own table of the objects used.
  static HRESULT Write(const PLMCfgInMap& in_map, const PLMCfgBinaryExprData& in_data, PLMCfgBioBufferOut& out_buffer,
                       unsigned int in_version);

  // Reads the bytes of in_data.m_pBinaryExpression (from its start; its
  // cursor is not used) into a new map. An empty buffer gives an empty map;
  // no buffer, or a non-null out_pMap on entry, is E_INVALIDARG.
  static HRESULT Read(PLMCfgBinaryExprData& in_data, PLMCfgInMap*& out_pMap);

  // The same, then the decoupling status (docs/binary-format.md). in_flag 0
  // and in_scope -2 are the only values accepted (E_INVALIDARG otherwise).
  static HRESULT Read(PLMCfgBinaryExprData& in_data, PLMCfgInMap*& out_pMap,
                      PLMCfgEffectivityDecouplingStatus& io_status, unsigned char in_flag, int in_scope);

  // Derived parts are never stored. After a decoupling-aware read that gave
  // in_status Decouplable, deletes the entries 4 and 5 of io_map (the parts
  // the read derived from domain 2), so that the map holds what was written
  // and counts as not decoupled; any other status changes nothing. Every
  // path that reads a binary expression to write it back calls this before
  // it applies its own rules; readers keep the parts. S_OK when parts were
  // deleted, S_FALSE when there were none.
  static HRESULT RemoveDerivedParts(PLMCfgInMap& io_map, PLMCfgEffectivityDecouplingStatus in_status);

  // Appends one PLMCfgInIntHolder per domain held, in ascending order. Reads
  // the whole buffer (from its start) but resolves no object. An empty buffer
  // holds no domain.
  static HRESULT GetValuatedDomains(PLMCfgBioBuffer& in_buffer, PLMCfgInListVal& io_domains);

  // Appends the domains of the decoupling-aware read's map, in ascending order;
  // for data that cannot resolve its objects (dependencies type 2, or no
  // context and no lists) the stored domains.
  static HRESULT GetValuatedDomainsForDecoupling(PLMCfgBinaryExprData& in_data, PLMCfgInListVal& io_domains);

  // The kind of the stored expressions, from the header alone. E_FAIL for an
  // empty or malformed header, output unchanged.
  static HRESULT GetExpressionType(PLMCfgBioBuffer& in_buffer, PLMCfgExpressionObjectType& out_type);
};
