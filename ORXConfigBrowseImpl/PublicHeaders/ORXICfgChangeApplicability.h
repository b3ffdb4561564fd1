#pragma once
// The publication status of a change applicability, as the change records
// carry it. The interface's operations belong to the configuration
// interfaces; the records need only this enumeration.

class ORXICfgChangeApplicability {
public:
  // 32-bit; values other than the three named ones are carried as they are.
  enum PublicationStatus : int {
    UNPUBLISHED = 1,
    OFFICIALIZED = 2,
    REJECTED = 3
  };
};
