#pragma once
// ORXBoolean: the platform's one-byte truth value, TRUE (1) or FALSE (0).
typedef unsigned char ORXBoolean;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
