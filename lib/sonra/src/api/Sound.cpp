/*
 * Lets Lua read a Sound's properties by key. A lookup lands in the __index row, which hands the
 * property table to bindra::readProperty; the entry's lambda then calls a getter on the receiver
 * and pushes the result as a string, number, boolean or weak reference. No value is kept here
 * between reads, so each read asks the Sound again. registerSoundClass binds the rows to the class
 * name.
 */
#include "sonra/Sound.h"

#include <iterator>

#include "api/api.h"
#include "bindra/Rows.h"
#include "sonra/Buffer.h"

// The Lua class "sonra.Sound": read-only; a write reaches the base kind's __newindex and fails.
namespace sonra::api
{
	namespace
	{
		using C = bindra::Call<bindra::WeakMethod<Sound>>;

		inline constexpr const char* soundText = "sonra.Sound";

		// The push call must match the getter's type. A category goes out as a weak object, so its
		// entry also names the Lua class it appears as.
		constexpr bindra::PropertyRow<bindra::WeakMethod<Sound>> properties[] = {
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"filename", [](C& c) { c.pushString(c.receiver()->getFilename()); }, nullptr},
		    {"category", [](C& c) { c.pushWeak(c.receiver()->getCategory(), categoryClass); }, nullptr},
		    {"size", [](C& c) { c.pushNumber(c.receiver()->getSize()); }, nullptr},
		    {"source_size", [](C& c) { c.pushNumber(c.receiver()->getSourceSize()); }, nullptr},
		    {"channels", [](C& c) { c.pushNumber(c.receiver()->getChannels()); }, nullptr},
		    {"sampling_rate", [](C& c) { c.pushNumber(c.receiver()->getSamplingRate()); }, nullptr},
		    {"bits_per_sample", [](C& c) { c.pushNumber(c.receiver()->getBitsPerSample()); }, nullptr},
		    {"duration", [](C& c) { c.pushNumber(c.receiver()->getDuration()); }, nullptr},
		    {"format", [](C& c) { c.pushNumber(c.receiver()->getFormat().value); }, nullptr},
		    {"buffer_idle_time", [](C& c) { c.pushNumber(c.receiver()->getBuffer()->getIdleTime()); }, nullptr},
		    {"streamed", [](C& c) { c.pushBool(c.receiver()->isStreamed()); }, nullptr},
		    {"loaded", [](C& c) { c.pushBool(c.receiver()->isLoaded()); }, nullptr},
		};

		// __tostring does not touch the receiver: the text is the same for every sound.
		constexpr bindra::Row<bindra::WeakMethod<Sound>> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__tostring", "", nullptr, [](C& c) { c.pushString(soundText); }},
		};
	} // namespace

	void registerSoundClass()
	{
		bindra::declareWeakClass(soundClass, "bindra.WeakClass");
		bindra::registerRows<bindra::WeakMethod<Sound>, metaRows, std::size(metaRows), &soundClass>();
		bindra::endTable();
	}
} // namespace sonra::api
