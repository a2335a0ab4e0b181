#include "sonra/sonra.h"
#include "api/api.h"
#include "bindra/Function.h"
#include "bindra/Marshal.h"
#include "bindra/Rows.h"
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
		bindra::registerEnumeration("sonra.Format", bindra::enumerationNumbers<Format>());
		bindra::registerEnumeration("sonra.BufferMode", bindra::enumerationNumbers<BufferMode>());
		bindra::registerEnumeration("sonra.SourceMode", bindra::enumerationNumbers<SourceMode>());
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
