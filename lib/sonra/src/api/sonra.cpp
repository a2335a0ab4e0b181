#include "sonra/sonra.h"
#include "api/api.h"
#include "bindra/Function.h"
#include "bindra/Marshal.h"
#include "bindra/State.h"
#include "sonra/Enumerations.h"

namespace sonra::api
{
	namespace
	{
		// The table's own keys are found first; this answers only what it does not hold.
		class sonra__index : public bindra::Function
		{
		public:
			sonra__index() : Function("sonra__index", "sonra", "s") { this->lookup = true; }

		protected:
			void execute() override
			{
				const dstr key = this->getString(1);
				if (key != "manager")
				{
					this->_errorPropertyNotFound(key);
				}
				// Read at each access: nil before the library starts and after it stops.
				bindra::pushWeakObject(this->state, sonra::manager, managerClass);
				++this->resultCount;
			}
		};

		template <class E> dmap<dstr, unsigned int> numbersOf()
		{
			dmap<dstr, unsigned int> numbers;
			for (const auto& [value, name] : E::getValues())
			{
				numbers[name] = (unsigned int)value;
			}
			return numbers;
		}
	} // namespace

	void registerModule()
	{
		bindra::beginTable("sonra");
		bindra::registerMetaFunction(&bindra::entry<sonra__index>, "__index");
		bindra::endTable();
		bindra::setMetatable("sonra", "sonra.__class_metatable");
	}

	void registerEnumerations()
	{
		bindra::registerEnumeration("sonra.Format", numbersOf<Format>());
		bindra::registerEnumeration("sonra.BufferMode", numbersOf<BufferMode>());
		bindra::registerEnumeration("sonra.SourceMode", numbersOf<SourceMode>());
	}

	void registerClasses()
	{
		registerModule();
		registerEnumerations();
		registerManagerClass();
		registerCategoryClass();
		registerSoundClass();
		registerPlayerClass();
	}
} // namespace sonra::api
