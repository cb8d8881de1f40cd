/* Loads the built plug-in the way a host does, with its own resolver, its
 * own copy of the record layouts for its pointer size and its own entries
 * (nothing from this repository). It checks the version announcement and
 * the six registrations byte for byte, then calls each method through a
 * C-convention function type of its own and checks what comes back.
 * Exit status 0 when all is as expected. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#define CALL __cdecl
#else
#include <dlfcn.h>
#define CALL
#endif

struct Definition {
  void* function;
  void* reserved;
  const char* declaration;
};

/* The host's string record: the text starts at the buffer's second byte. */
struct Record {
  uint32_t word0;
  unsigned char* buffer;
  uint32_t word2;
  int32_t length;
};

typedef void(CALL* CheckTypeFn)(int32_t type);
typedef int32_t(CALL* StrErrorFn)(void);
typedef int32_t(CALL* CountFieldsFn)(struct Record* source,
                                     struct Record* separator);
typedef struct Record*(CALL* NthFieldFn)(struct Record* source,
                                         struct Record* separator,
                                         int32_t fieldNumber);
typedef struct Record*(CALL* ReplaceFn)(struct Record* source,
                                        struct Record* oldString,
                                        struct Record* newString);

static const char* const kExpected[6] = {
    "vok_StrCheckType( Type as Integer )",
    "vok_StrError as Integer",
    "vok_CountFields(source as string, separator as string) as integer",
    "vok_NthField(source as String, separator as String, fieldNumber as "
    "Integer) as String",
    "vok_ReplaceAll(sourceString as String, oldString as String, newString "
    "as String) as String",
    "vok_Replace(sourceString as String, oldString as String, newString as "
    "String) as String",
};

static int events = 0;
static int versionAt = -1;
static int32_t versionSeen = 0;
static int registered = 0;
static int failures = 0;
static void* functions[6];
static int locks = 0;

/* Every record made here, built or argument, freed at the end. */
static struct Record* made[64];
static int madeCount = 0;

static struct Record* NewRecord(const unsigned char* bytes, int32_t length) {
  struct Record* r = (struct Record*)calloc(1, sizeof *r);
  if (r == NULL || madeCount == 64) exit(4);
  r->buffer = (unsigned char*)malloc((size_t)length + 1);
  if (r->buffer == NULL) exit(4);
  r->buffer[0] = 0;
  if (length > 0) memcpy(r->buffer + 1, bytes, (size_t)length);
  r->length = length;
  r->word0 = r->word2 = 0xDEADBEEFu;
  made[madeCount++] = r;
  return r;
}

static struct Record* Text(const char* text) {
  return NewRecord((const unsigned char*)text, (int32_t)strlen(text));
}

static void CALL OnVersion(int32_t version) {
  versionAt = events++;
  versionSeen = version;
}

static void CALL OnRegister(struct Definition* d) {
  events++;
  if (registered < 6) {
    if (d->reserved != NULL || d->function == NULL ||
        strcmp(d->declaration, kExpected[registered]) != 0) {
      printf("row %d differs: \"%s\"\n", registered + 1, d->declaration);
      failures++;
    }
    functions[registered] = d->function;
  }
  registered++;
}

static void CALL OnLock(struct Record* r) {
  (void)r;
  locks++;
}

static void CALL OnUnlock(struct Record* r) {
  (void)r;
  locks--;
}

static struct Record* CALL OnBuild(const unsigned char* bytes, int32_t count) {
  if (count < 0 || (count > 0 && bytes == NULL)) return NULL;
  return NewRecord(bytes, count);
}

static void* CALL Resolve(const char* name) {
  if (strcmp(name, "RegisterPluginVersion") == 0) return (void*)&OnVersion;
  if (strcmp(name, "PluginRegisterMethod") == 0) return (void*)&OnRegister;
  if (strcmp(name, "REALLockString") == 0) return (void*)&OnLock;
  if (strcmp(name, "REALUnlockString") == 0) return (void*)&OnUnlock;
  if (strcmp(name, "REALBuildString") == 0) return (void*)&OnBuild;
  return NULL;
}

static void ExpectText(const char* what, const struct Record* r,
                       const char* want) {
  const size_t n = strlen(want);
  if (r == NULL || r->buffer == NULL || r->length != (int32_t)n ||
      memcmp(r->buffer + 1, want, n) != 0) {
    printf("%s: wrong result\n", what);
    failures++;
  }
}

static void ExpectInt(const char* what, int32_t got, int32_t want) {
  if (got != want) {
    printf("%s: %d, expected %d\n", what, (int)got, (int)want);
    failures++;
  }
}

#if defined(__i386__)
/* A callee that removes its own arguments moves the stack pointer of a
 * caller that removes them too. */
#define READ_STACK_POINTER(v) __asm__ volatile("movl %%esp, %0" : "=r"(v))
#else
#define READ_STACK_POINTER(v) ((v) = 0)
#endif

/* Each method called through its own type; each call made a few times
 * in a loop, so that the stack pointer is compared across whole calls. */
static void CallTheMethods(void) {
  CheckTypeFn checkType = (CheckTypeFn)functions[0];
  StrErrorFn strError = (StrErrorFn)functions[1];
  CountFieldsFn countFields = (CountFieldsFn)functions[2];
  NthFieldFn nthField = (NthFieldFn)functions[3];
  ReplaceFn replaceAll = (ReplaceFn)functions[4];
  ReplaceFn replace = (ReplaceFn)functions[5];
  struct Record* csv = Text("a,b,c");
  struct Record* comma = Text(",");
  struct Record* equals = Text("==");
  struct Record* mixed = Text("xAbyab");
  struct Record* ab = Text("ab");
  /* 95 5C is one double-byte character: its 5C is no separator. */
  struct Record* kanji = Text("\x95\x5C\x5C");
  struct Record* backslash = Text("\x5C");
  struct Record* slash = Text("/");
  uintptr_t before, after;
  int i;

  READ_STACK_POINTER(before);
  for (i = 0; i < 4; ++i) {
    checkType(1); /* exact, for the next operation only */
    ExpectInt("vok_CountFields mode 1", countFields(mixed, ab), 2);
    ExpectInt("vok_CountFields mode 0", countFields(mixed, ab), 3);
    ExpectInt("vok_CountFields empty source", countFields(NULL, comma), 0);
    ExpectInt("vok_StrError", strError(), 1);
    ExpectText("vok_NthField", nthField(csv, comma, 2), "b");
    ExpectInt("vok_StrError", strError(), 0);
    ExpectText("vok_ReplaceAll", replaceAll(csv, comma, equals), "a==b==c");
    ExpectText("vok_Replace", replace(csv, comma, equals), "a==b,c");
    ExpectText("vok_ReplaceAll kanji", replaceAll(kanji, backslash, slash),
               "\x95\x5C/");
    ExpectInt("vok_StrError", strError(), 0);
  }
  READ_STACK_POINTER(after);
  if (before != after) {
    printf(
        "the stack pointer moved by %ld bytes: a method does not use the "
        "C calling convention\n",
        (long)(after - before));
    failures++;
  }
  ExpectInt("locks left", locks, 0);
}

typedef void(CALL* MainFn)(void*(CALL*)(const char*));

int main(int argc, char** argv) {
  MainFn entry;
  int i;
  if (argc != 2) {
    printf("usage: independent_loader PLUGIN\n");
    return 2;
  }
  /* The layouts the host uses for its pointer size. */
  if (sizeof(void*) == 4 ? sizeof(struct Definition) != 12 ||
                               offsetof(struct Record, buffer) != 4 ||
                               offsetof(struct Record, length) != 12
                         : sizeof(struct Definition) != 24 ||
                               offsetof(struct Record, buffer) != 8 ||
                               offsetof(struct Record, length) != 20)
    return 3;
#if defined(_WIN32)
  HMODULE lib = LoadLibraryA(argv[1]);
  if (lib == NULL) return printf("cannot load %s\n", argv[1]), 1;
  entry = (MainFn)(void*)GetProcAddress(lib, "REALPluginMain");
#else
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (lib == NULL) return printf("cannot load %s\n", dlerror()), 1;
  *(void**)&entry = dlsym(lib, "REALPluginMain");
#endif
  if (entry == NULL) return printf("no REALPluginMain\n"), 1;
  entry(&Resolve);
  if (versionAt != 0 || versionSeen != 5) {
    printf("version %d announced at event %d\n", (int)versionSeen, versionAt);
    failures++;
  }
  if (registered != 6) {
    printf("%d registrations\n", registered);
    failures++;
  } else {
    CallTheMethods();
  }
  printf("%s: %d-bit, version %d, %d registrations, %d differences\n", argv[1],
         (int)(8 * sizeof(void*)), (int)versionSeen, registered, failures);
  for (i = 0; i < madeCount; ++i) {
    free(made[i]->buffer);
    free(made[i]);
  }
  return failures == 0 ? 0 : 1;
}
