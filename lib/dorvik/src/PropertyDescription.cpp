/*
 * Defines the named constants of PropertyDescription::Type, each built from a string that spells
 * the constant's own name. They are constructed in the order written here, so a static object in
 * another source file should not count on them during its own start-up.
 */
#include "dorvik/PropertyDescription.h"

namespace dorvik
{
	const PropertyDescription::Type PropertyDescription::Type::Int("Int");
	const PropertyDescription::Type PropertyDescription::Type::Float("Float");
	const PropertyDescription::Type PropertyDescription::Type::Char("Char");
	const PropertyDescription::Type PropertyDescription::Type::UChar("UChar");
	const PropertyDescription::Type PropertyDescription::Type::Bool("Bool");
	// In this class's scope, and so also in these initializers, String means this constant and
	// hides dorvik::String; a string type needed here has to be written with its namespace.
	const PropertyDescription::Type PropertyDescription::Type::String("String");
	const PropertyDescription::Type PropertyDescription::Type::Enum("Enum");
	const PropertyDescription::Type PropertyDescription::Type::Mrect("Mrect");
	const PropertyDescription::Type PropertyDescription::Type::Mvec2("Mvec2");
	const PropertyDescription::Type PropertyDescription::Type::Mvec3("Mvec3");
	const PropertyDescription::Type PropertyDescription::Type::Color("Color");
	const PropertyDescription::Type PropertyDescription::Type::RangeFloat("RangeFloat");
	const PropertyDescription::Type PropertyDescription::Type::RangeMvec2("RangeMvec2");
	const PropertyDescription::Type PropertyDescription::Type::RangeMvec3("RangeMvec3");
	const PropertyDescription::Type PropertyDescription::Type::TimingColor("TimingColor");
	const PropertyDescription::Type PropertyDescription::Type::TimingFloat("TimingFloat");
	const PropertyDescription::Type PropertyDescription::Type::TimingMvec2("TimingMvec2");
} // namespace dorvik
