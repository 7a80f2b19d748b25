// Clang's thread-safety attributes, as LevelDB and Abseil spell them: which mutex guards a
// field, which a function must hold, which it takes. A clang build with -Wthread-safety checks
// them at compile time; under other compilers they expand to nothing.
#pragma once

#if defined(__clang__)
#define ZARUBATOSU_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ZARUBATOSU_THREAD_ANNOTATION(x)
#endif

// A type that is a lock (a mutex).
#define CAPABILITY(name) ZARUBATOSU_THREAD_ANNOTATION(capability(name))
// A type whose objects hold a lock for their lifetime (a scoped lock).
#define SCOPED_CAPABILITY ZARUBATOSU_THREAD_ANNOTATION(scoped_lockable)
// A field read or written only with `mutex` held.
#define GUARDED_BY(mutex) ZARUBATOSU_THREAD_ANNOTATION(guarded_by(mutex))
// A pointer whose pointee is read or written only with `mutex` held.
#define PT_GUARDED_BY(mutex) ZARUBATOSU_THREAD_ANNOTATION(pt_guarded_by(mutex))
// A function called only with the mutexes held (a `…Locked` method).
#define REQUIRES(...) ZARUBATOSU_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function called only without the mutexes held (it takes them itself).
#define EXCLUDES(...) ZARUBATOSU_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function that takes the mutexes (or, on a lock type, the lock itself) and returns holding
// them.
#define ACQUIRE(...) ZARUBATOSU_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// A function that gives the mutexes back.
#define RELEASE(...) ZARUBATOSU_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A function that returns with the mutex held, or dies: it tells the analysis so.
#define ASSERT_CAPABILITY(x) ZARUBATOSU_THREAD_ANNOTATION(assert_capability(x))
// Lock order, for -Wthread-safety-beta: this mutex is taken only after (before) those.
#define ACQUIRED_AFTER(...) ZARUBATOSU_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define ACQUIRED_BEFORE(...) ZARUBATOSU_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
// A function the analysis does not look into (kept for the few places it cannot follow).
#define NO_THREAD_SAFETY_ANALYSIS ZARUBATOSU_THREAD_ANNOTATION(no_thread_safety_analysis)
