// Writes the starting inputs of the XML document fuzzer: small documents using every construct the parser knows.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
	bool writeSeed(const std::filesystem::path& folder, const char* name, const std::string& text)
	{
		std::error_code error;
		std::filesystem::create_directories(folder / "document", error);
		std::ofstream out(folder / "document" / name, std::ios::binary | std::ios::trunc);
		out << text;
		return !error && out.good();
	}
} // namespace

int main(int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
		return 2;
	}
	const std::filesystem::path folder = argv[1];
	const struct
	{
		const char* name;
		std::string text;
	} seeds[] = {
	    {"dataset", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dataset name=\"menu\">\n  <Object type=\"Button\" name=\"start\">\n"
	                "    <Property name=\"text\" value=\"Start &amp; go\"/>\n    <Property name='position' value='10,20'/>\n"
	                "  </Object>\n  <!-- a comment -->\n</Dataset>\n"},
	    {"serialised",
	     "<Strova version=\"1.0\"><Object name=\"Queue\" id=\"1\"><v name=\"next\" type=\"f1\"><Object name=\"Node\" id=\"2\">"
	     "<v name=\"x\" type=\"5\" value=\"-4\"/></Object></v></Object></Strova>"},
	    {"constructs", "\xEF\xBB\xBF<!DOCTYPE a [<!ENTITY e \"x\"> <!-- in the subset -->]>\n<?pi data?>"
	                   "<a x=\"&lt;&#65;&#x42;\">text<![CDATA[<not/>]]><b/>more<c y='\"'>&quot;&apos;&gt;</c></a>"},
	    {"nested", "<a><a><a><a><a><a><a><a></a></a></a></a></a></a></a></a>"},
	    {"bad comment", "<a><!-- x -- y --></a>"},
	};
	for (const auto& seed : seeds)
	{
		if (!writeSeed(folder, seed.name, seed.text))
		{
			std::fprintf(stderr, "Cannot write document/%s in %s\n", seed.name, folder.c_str());
			return 1;
		}
	}
	return 0;
}
