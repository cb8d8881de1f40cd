/* Loads the built plug-in the way a host does, with its own resolver and
 * its own copy of the record layouts (nothing from this repository), and
 * checks the version announcement and the six registrations byte for
 * byte. Exit status 0 when all is as expected. */
#include <stdint.h>
#include <stdio.h>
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
  }
  registered++;
}

static void* CALL Resolve(const char* name) {
  if (strcmp(name, "RegisterPluginVersion") == 0) return (void*)&OnVersion;
  if (strcmp(name, "PluginRegisterMethod") == 0) return (void*)&OnRegister;
  return NULL;
}

typedef void(CALL* MainFn)(void* (CALL*)(const char*));

int main(int argc, char** argv) {
  MainFn entry;
  if (argc != 2) {
    printf("usage: independent_loader PLUGIN\n");
    return 2;
  }
  if (sizeof(void*) == 4 && sizeof(struct Definition) != 12) return 3;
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
  }
  printf("%s: version %d, %d registrations, %d differences\n", argv[1],
         (int)versionSeen, registered, failures);
  return failures == 0 ? 0 : 1;
}
