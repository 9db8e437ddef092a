/* libstdc++'s configuration asks for glibc's version macro; musl has none. */
#define __GLIBC_PREREQ(major, minor) 0
