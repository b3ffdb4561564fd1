#pragma once
// The library's settings as this holder read them at load.
//
// Each setting belongs to the source files that read it (decoupling:
// effectivity expression, expression factory, expression helper; smooth
// migration: effectivity expression, expression helper; XML dictionary:
// expression-transaction factory; branching: modeler-to-engine context), each
// keeping its own copy made with ORXCfgFileStatics.h. Until those files exist,
// this one holder makes the copies at load; the XML-dictionary flag is the
// expression-transaction factory's own copy.
struct ORXCfgLoadTimeSettings {
  unsigned char decoupling;       // _Decoupling
  unsigned char smoothMigration;  // _SmoothMigration
  unsigned char xmlDictionary;    // CFG_XMLDictionary
  unsigned char branchingVar;     // s_BranchingVar

  // The values read at load; the same for the whole process.
  static ORXCfgLoadTimeSettings AsRead();
};
