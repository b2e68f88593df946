// Forced into every source of the intro and the machine (-include): what those two rooms must never
// call fails to compile there. They need nothing but a C++ compiler; files, the console, the end of
// the process, the environment and threads are a host's, reached through the machine's host side.
// Each forbidden name becomes a compiler error that says so, the way ScummVM's forbidden.h keeps
// its engines portable.
#pragma once

// The standard headers that declare these names, or use them in their own inline code, come first:
// after the macros below they would no longer parse. Whatever includes them again later gets
// nothing new, so the standard library stays usable wherever it touches no forbidden name.
#include <cstdio>
#include <cstdlib>
#if __has_include(<bits/gthr.h>)
#include <bits/gthr.h>  // libstdc++'s thread support, which its <memory> and <chrono> inline
#endif
#if __has_include(<__threading_support>)
#include <__threading_support>  // libc++'s
#endif

// Every use of a forbidden name, and every declaration of it in a standard header included after
// this one (<thread>), is an error that names it.
#define TARVELOX_FORBIDDEN_QUOTE(...) #__VA_ARGS__
#define TARVELOX_FORBIDDEN_TEXT(...) TARVELOX_FORBIDDEN_QUOTE(__VA_ARGS__)
#define TARVELOX_FORBIDDEN(name) \
    _Pragma(TARVELOX_FORBIDDEN_TEXT(GCC error TARVELOX_FORBIDDEN_TEXT(name is forbidden in the intro and the machine: see forbidden.h)))

// C library input and output.
#define fopen(...) TARVELOX_FORBIDDEN(fopen)
#define freopen(...) TARVELOX_FORBIDDEN(freopen)
#define fclose(...) TARVELOX_FORBIDDEN(fclose)
#define fread(...) TARVELOX_FORBIDDEN(fread)
#define fwrite(...) TARVELOX_FORBIDDEN(fwrite)
#define fgets(...) TARVELOX_FORBIDDEN(fgets)
#define fputs(...) TARVELOX_FORBIDDEN(fputs)
#define fgetc(...) TARVELOX_FORBIDDEN(fgetc)
#define fputc(...) TARVELOX_FORBIDDEN(fputc)
#define puts(...) TARVELOX_FORBIDDEN(puts)
#define putchar(...) TARVELOX_FORBIDDEN(putchar)
#define getchar(...) TARVELOX_FORBIDDEN(getchar)
#define printf(...) TARVELOX_FORBIDDEN(printf)
#define fprintf(...) TARVELOX_FORBIDDEN(fprintf)
#define vprintf(...) TARVELOX_FORBIDDEN(vprintf)
#define vfprintf(...) TARVELOX_FORBIDDEN(vfprintf)
#define scanf(...) TARVELOX_FORBIDDEN(scanf)
#define fscanf(...) TARVELOX_FORBIDDEN(fscanf)
#define perror(...) TARVELOX_FORBIDDEN(perror)
// C++ stream input and output.
#define cin TARVELOX_FORBIDDEN(cin)
#define cout TARVELOX_FORBIDDEN(cout)
#define cerr TARVELOX_FORBIDDEN(cerr)
#define clog TARVELOX_FORBIDDEN(clog)

// The end of the process: the intro ends through the DOS service, which the host carries out.
#define exit(...) TARVELOX_FORBIDDEN(exit)
#define _Exit(...) TARVELOX_FORBIDDEN(_Exit)
#define quick_exit(...) TARVELOX_FORBIDDEN(quick_exit)
#define atexit(...) TARVELOX_FORBIDDEN(atexit)
#define system(...) TARVELOX_FORBIDDEN(system)

// The environment.
#define getenv(...) TARVELOX_FORBIDDEN(getenv)
#define secure_getenv(...) TARVELOX_FORBIDDEN(secure_getenv)
#define setenv(...) TARVELOX_FORBIDDEN(setenv)
#define putenv(...) TARVELOX_FORBIDDEN(putenv)

// Threads: the intro's one loop is the only flow of control, and hosts keep time around it.
#define thread TARVELOX_FORBIDDEN(thread)
#define jthread TARVELOX_FORBIDDEN(jthread)
#define async(...) TARVELOX_FORBIDDEN(async)
#define pthread_create(...) TARVELOX_FORBIDDEN(pthread_create)
#define thrd_create(...) TARVELOX_FORBIDDEN(thrd_create)
