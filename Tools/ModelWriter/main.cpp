// model-writer: writes placeholder models and animation files of simple geometry.
//
//   model-writer box   OUT.bin [--size X Y Z] [--variant 2mpd|ayam]
//   model-writer limb  OUT.bin [--segments N] [--length L] [--width W] [--clips N] [--angle DEG]
//                              [--duration S] [--variant 2mpd|ayam]
//   model-writer clips OUT.bin [--segments N] [--length L] [--clips N] [--angle DEG] [--duration S]
//
// "limb" writes a skinned column of box segments with its joint chain and N clips; clip k bends
// every joint about x by (k + 1) / N of the angle and back. "clips" writes the same clips as a
// separate animation file for a limb of that many segments.

#include "Tools/ModelWriter/Shapes.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Options
{
    std::string command;
    std::string output;
    std::map<std::string, std::vector<std::string>> values;
};

/// How many values each option takes.
const std::map<std::string, int> kOptionArity = {
    {"--size", 3},  {"--variant", 1}, {"--segments", 1}, {"--length", 1},
    {"--width", 1}, {"--clips", 1},   {"--angle", 1},    {"--duration", 1},
};

int Usage(const char* problem)
{
    std::fprintf(stderr,
                 "model-writer: %s\n"
                 "usage: model-writer box OUT.bin [--size X Y Z] [--variant 2mpd|ayam]\n"
                 "       model-writer limb OUT.bin [--segments N] [--length L] [--width W] [--clips N]\n"
                 "                                 [--angle DEG] [--duration S] [--variant 2mpd|ayam]\n"
                 "       model-writer clips OUT.bin [--segments N] [--length L] [--clips N] [--angle DEG]\n"
                 "                                  [--duration S]\n",
                 problem);
    return 2;
}

bool Parse(int argc, char** argv, Options& options, std::string& problem)
{
    if (argc < 3)
        return (problem = "a command and an output file are needed", false);
    options.command = argv[1];
    options.output = argv[2];
    for (int i = 3; i < argc; ++i)
    {
        const auto arity = kOptionArity.find(argv[i]);
        if (arity == kOptionArity.end())
            return (problem = std::string("unknown option ") + argv[i], false);
        if (i + arity->second >= argc)
            return (problem = std::string(argv[i]) + " needs " + std::to_string(arity->second) + " value(s)",
                    false);
        std::vector<std::string>& values = options.values[argv[i]];
        values.assign(argv + i + 1, argv + i + 1 + arity->second);
        i += arity->second;
    }
    return true;
}

float Number(const Options& options, const std::string& name, int index, float fallback)
{
    const auto found = options.values.find(name);
    return found == options.values.end() ? fallback : std::strtof(found->second[index].c_str(), nullptr);
}

std::vector<ModelWriter::Clip> Clips(const Options& options, int segments, float length)
{
    const int count = static_cast<int>(Number(options, "--clips", 0, 1));
    const float angle = Number(options, "--angle", 0, 45.0f);
    const float duration = Number(options, "--duration", 0, 1.0f);
    std::vector<ModelWriter::Clip> clips;
    for (int k = 0; k < count; ++k)
        clips.push_back(ModelWriter::Bend(segments, length, glm::vec3(1, 0, 0),
                                          angle * static_cast<float>(k + 1) / static_cast<float>(count),
                                          duration, 9));
    return clips;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string problem;
    if (!Parse(argc, argv, options, problem))
        return Usage(problem.c_str());

    const auto variantValue = options.values.find("--variant");
    const std::string variantName = variantValue == options.values.end() ? "ayam" : variantValue->second[0];
    if (variantName != "ayam" && variantName != "2mpd")
        return Usage("the variant is 2mpd or ayam");
    const auto variant = variantName == "2mpd" ? ModelWriter::Variant::e_2mpd : ModelWriter::Variant::e_ayam;
    const int segments = static_cast<int>(Number(options, "--segments", 0, 2));
    const float length = Number(options, "--length", 0, 1.0f);
    if (segments < 1 || segments > 255)
        return Usage("a limb has 1 to 255 segments");

    std::vector<unsigned char> bytes;
    if (options.command == "box")
    {
        ModelWriter::ModelFile model;
        model.variant = variant;
        model.mesh =
            ModelWriter::Box(glm::vec3(Number(options, "--size", 0, 1.0f), Number(options, "--size", 1, 1.0f),
                                       Number(options, "--size", 2, 1.0f)) *
                             0.5f);
        bytes = ModelWriter::EncodeModel(model);
    }
    else if (options.command == "limb")
        bytes = ModelWriter::EncodeModel(ModelWriter::LimbModel(segments, length,
                                                                Number(options, "--width", 0, 0.25f),
                                                                Clips(options, segments, length), variant));
    else if (options.command == "clips")
        bytes = ModelWriter::EncodeAnimations(Clips(options, segments, length));
    else
        return Usage(("unknown command " + options.command).c_str());

    if (!ModelWriter::WriteFile(options.output, bytes))
    {
        std::fprintf(stderr, "model-writer: %s cannot be written\n", options.output.c_str());
        return 1;
    }
    return 0;
}
