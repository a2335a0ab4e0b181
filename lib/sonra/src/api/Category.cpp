#include "sonra/Category.h"

#include "api/Binding.h"
#include "api/api.h"

// The Lua class "sonra.Category": read-only modes, a write-only gain.
namespace sonra::api
{
	namespace
	{
		using C = Call<Category>;

		inline constexpr const char* categoryText = "sonra.Category";

		constexpr PropertyRow<Category> properties[] = {
		    {"name", [](C& c) { c.pushString(c.receiver()->getName()); }, nullptr},
		    {"buffer_mode", [](C& c) { c.pushNumber(c.receiver()->getBufferMode().value); }, nullptr},
		    {"source_mode", [](C& c) { c.pushNumber(c.receiver()->getSourceMode().value); }, nullptr},
		    // Numbers, not booleans, unlike the sound's "streamed".
		    {"streamed", [](C& c) { c.pushNumber(c.receiver()->getBufferMode() == BufferMode::Streamed ? 1 : 0); }, nullptr},
		    {"memory_managed", [](C& c) { c.pushNumber(c.receiver()->getBufferMode() == BufferMode::Managed ? 1 : 0); }, nullptr},
		    {"gain", nullptr, [](Category* self, float value) { self->setGain(value); }},
		};
		constexpr size_t propertyCount = sizeof(properties) / sizeof(properties[0]);
	} // namespace

	void registerCategoryClass()
	{
		using bindra::entry;
		bindra::declareWeakClass(categoryClass, "bindra.WeakClass");
		bindra::registerMetaFunction(&entry<PropertyIndex<Category, properties, propertyCount, &categoryClass>>, "__index");
		bindra::registerMetaFunction(&entry<PropertyNewIndex<Category, properties, propertyCount, &categoryClass>>, "__newindex");
		bindra::registerMetaFunction(&entry<FixedText<Category, &categoryClass, &categoryText>>, "__tostring");
		bindra::endTable();
	}
} // namespace sonra::api
