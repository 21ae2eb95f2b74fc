// Writes its arguments, each followed by a zero byte, to the file named by QMK_FAKE_ARGV_FILE;
// the file appears whole, so a reader never sees half of it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const char* target = std::getenv("QMK_FAKE_ARGV_FILE");
    if (!target)
        return 1;
    const std::string partial = std::string(target) + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        for (int i = 0; i < argc; ++i)
            out << argv[i] << '\0';
    }
    return std::rename(partial.c_str(), target) == 0 ? 0 : 1;
}
