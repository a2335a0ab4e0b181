// Writes the starting inputs of the XML document fuzzer: small documents using every construct the parser knows.
#include <filesystem>
#include <string>

#include "support/FuzzSupport.h"

int main(int argc, char** argv)
{
	const std::filesystem::path folder = fuzz::seedFolder(argc, argv);
	// The last seed is refused, as a comment may not hold two dashes in a row; the others parse.
	// In the constructs seed, attribute x comes out as three characters: a less-than sign, A (code
	// 65) and B (hex 42). The nested seed is eight elements deep.
	const struct
	{
		const char* name;
		// Built from a literal, so a seed would end at its first zero byte; none here holds one.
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
		fuzz::writeSeed(folder, "document", seed.name, seed.text);
	}
	return 0;
}
