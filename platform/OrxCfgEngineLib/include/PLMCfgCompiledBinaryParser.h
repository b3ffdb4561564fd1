#pragma once
// PLMCfgCompiledBinaryParser: the stored form of a compiled effectivity
// (docs/binary-format.md, "Compiled binary"). Write gives the bytes; Read
// gives a new PLMCfgFltEffectivity equal to the one written. The bytes name
// every criterion semantically and hold a checksum; nothing in them depends
// on an expression context or on a decision-core encoding.
//
// Bounds: every count is checked against the bytes left before anything is
// allocated; a truncated, corrupted or over-long buffer, an unknown version
// and content that breaks the effectivity's invariants are refused with
// E_UNABLE_TO_READ_COMPILED_FORM and nothing is handed out. An empty buffer
// is no compiled binary and is refused the same way.
//
// Ownership: Read's object belongs to the caller. ReadConfigRev's pointer
// points into the buffer's bytes and lives as long as they do.
//
//   PLMCfgInObject* pObj = nullptr;
//   HRESULT hr = PLMCfgCompiledBinaryParser::Read(buf, pObj);   // pObj: a PLMCfgFltEffectivity
//   delete pObj;
#include <cstddef>

#include "ORXResult.h"

class PLMCfgBioBuffer;
class PLMCfgBioBufferOut;
class PLMCfgInObject;
class PLMCfgInListVal;
class PLMCfgFltEffectivity;

class PLMCfgCompiledBinaryParser {
public:
  PLMCfgCompiledBinaryParser() = delete;

  // Appends the bytes of in_eff to io_out. E_INVALIDARG (io_out unchanged)
  // when in_eff breaks its invariants (PLMCfgFltEffectivity::Validate).
  static HRESULT Write(const PLMCfgFltEffectivity& in_eff, PLMCfgBioBufferOut& io_out);
  static HRESULT Write(const PLMCfgFltEffectivity* in_eff, PLMCfgBioBufferOut& io_out);  // null: E_INVALIDARG

  // Reads the whole buffer (from its first byte, whatever its cursor) into a
  // new PLMCfgFltEffectivity. out_object is null on failure. A read failure
  // also marks the buffer failed (isReadValid answers 0).
  static HRESULT Read(PLMCfgBioBuffer& io_buffer, PLMCfgInObject*& out_object);
  static HRESULT Read(PLMCfgBioBuffer* io_buffer, PLMCfgInObject*& out_object);  // null: E_INVALIDARG

  // Points out_rev at the 16 bytes of configuration revision information: a
  // digest of the criteria table, equal for compiled binaries made over the
  // same criteria. The buffer is checked as by Read. out_rev is unchanged on failure.
  static HRESULT ReadConfigRev(PLMCfgBioBuffer& io_buffer, const unsigned char*& out_rev);
  static HRESULT ReadConfigRev(PLMCfgBioBuffer* io_buffer, const unsigned char*& out_rev);

  // The criteria table's bytes in a compiled binary, [in_data + out_begin,
  // in_data + out_end), found by their counts alone. A table is stored in one
  // way only: two binaries read successfully carry the same table exactly
  // when these bytes are the same. False (outputs unchanged) for bytes that
  // hold no such section.
  static bool CriteriaBytes(const unsigned char* in_data, size_t in_size, size_t& out_begin, size_t& out_end);
  // Whether two compiled binaries, each read successfully, carry the same
  // criteria table: their digests, then their table bytes, compared.
  static bool SameCriteria(const unsigned char* in_a, size_t in_sizeA, const unsigned char* in_b, size_t in_sizeB);

  // Append one PLMCfgInIntHolder per diversity domain held, ascending. The
  // decoupling form lists a domain-2 function that splits into an evolution
  // and a variant part (see PLMCfgEeSemanticServices::ClassifyAndDecouple)
  // as the domains of its parts, 4 and/or 5, unless the binary holds 4 or 5
  // already. Failures as Read; io_list is unchanged on failure.
  static HRESULT GetValuatedDomains(PLMCfgBioBuffer& io_buffer, PLMCfgInListVal& io_list);
  static HRESULT GetValuatedDomainsForDecoupling(PLMCfgBioBuffer& io_buffer, PLMCfgInListVal& io_list);
  static HRESULT GetValuatedDomains(PLMCfgBioBuffer* io_buffer, PLMCfgInListVal& io_list);
  static HRESULT GetValuatedDomainsForDecoupling(PLMCfgBioBuffer* io_buffer, PLMCfgInListVal& io_list);
};
