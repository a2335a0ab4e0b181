/*
 * Turns one input into a Document and visits its nodes from an explicit stack, so the walk does
 * not recurse however deep the nesting.
 */
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "dorvikxml/Document.h"
#include "support/FuzzSupport.h"

// Any text is parsed and its whole tree read, or refused with _XMLException; nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool silenced = (fuzz::silenceLog(), true);
	(void)silenced;
	if (size > (size_t)INT_MAX)
	{
		return 0;
	}
	dorvik::Stream stream(data, (int)size);
	// Only copies the bytes: parsing, and so any _XMLException, waits for root() inside the try.
	dorvikxml::Document document(stream);
	try
	{
		std::vector<dorvikxml::Node*> pending{document.root()};
		size_t characters = 0;
		while (!pending.empty())
		{
			dorvikxml::Node* node = pending.back();
			pending.pop_back();
			characters += node->name.size() + node->value.size();
			for (const auto& property : node->properties)
			{
				characters += property.first.size() + property.second.size();
			}
			pending.insert(pending.end(), node->children.begin(), node->children.end());
		}
		// The volatile write makes the sum observable, so the compiler must keep the walk's reads.
		volatile size_t sink = characters;
		(void)sink;
	}
	catch (const dorvikxml::_XMLException&)
	{
	}
	return 0;
}
