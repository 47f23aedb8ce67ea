// A stand-in for the disc-printing launcher library, built in three forms: with both
// entry points, without "haveLSDrive", and without "launchPrintOptions". Its behaviour
// comes from the environment so that one build serves every test:
//   LS_STUB_DRIVE   value haveLSDrive returns (default 0)
//   LS_STUB_RESULT  value launchPrintOptions returns (default 0)
//   LS_STUB_RECORD  file that receives the command's UTF-16 code units as they arrived
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int32_t EnvInt(const char *name)
{
    const char *value = std::getenv(name);
    return value ? static_cast<int32_t>(std::strtol(value, nullptr, 10)) : 0;
}

} // namespace

extern "C" {

#ifndef STUB_WITHOUT_DRIVE
__attribute__((visibility("default"))) int32_t haveLSDrive()
{
    return EnvInt("LS_STUB_DRIVE");
}
#endif

#ifndef STUB_WITHOUT_LAUNCH
__attribute__((visibility("default"))) int32_t launchPrintOptions(const char16_t *command)
{
    if (const char *record = std::getenv("LS_STUB_RECORD")) {
        if (FILE *f = std::fopen(record, "wb")) {
            size_t n = 0;
            while (command[n] != 0 && n < 1 << 20)
                ++n;
            std::fwrite(command, sizeof(char16_t), n, f);
            std::fclose(f);
        }
    }
    return EnvInt("LS_STUB_RESULT");
}
#endif
}
