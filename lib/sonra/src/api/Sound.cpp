#include "sonra/Sound.h"

#include "api/Binding.h"
#include "api/api.h"
#include "sonra/Buffer.h"

// The Lua class "sonra.Sound": read-only; a write reaches the base kind's __newindex and fails.
namespace sonra::api
{
	namespace
	{
		using C = Call<Sound>;

		inline constexpr const char* soundText = "sonra.Sound";

		constexpr PropertyRow<Sound> properties[] = {
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"filename", [](C& c) { c.pushString(c.receiver()->getFilename()); }, nullptr},
		    {"category", [](C& c) { c.pushObject(c.receiver()->getCategory(), categoryClass); }, nullptr},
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
		constexpr size_t propertyCount = sizeof(properties) / sizeof(properties[0]);
	} // namespace

	void registerSoundClass()
	{
		using bindra::entry;
		bindra::declareWeakClass(soundClass, "bindra.WeakClass");
		bindra::registerMetaFunction(&entry<PropertyIndex<Sound, properties, propertyCount, &soundClass>>, "__index");
		bindra::registerMetaFunction(&entry<FixedText<Sound, &soundClass, &soundText>>, "__tostring");
		bindra::endTable();
	}
} // namespace sonra::api
