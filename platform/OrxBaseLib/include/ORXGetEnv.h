#pragma once
// ORXGetEnv: the value of an environment variable of the process.
//
// Null means the variable is not set; any text, an empty one included, means
// it is set. The text belongs to the environment: it stays valid until the
// variable is changed. A null or empty name, or one holding '=', names no
// variable and gives null.
const char* ORXGetEnv(const char* in_name);
