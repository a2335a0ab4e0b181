/*
 * Binds a named variable to a class member through a typed pointer and prepares it for reading. A
 * stored number whose type differs from the declared one goes through loadCompatible, which finds
 * the member's address and writes the converted value there. Arrays are grown to the stored size
 * by createSubVariables, while maps are only checked there and filled later by
 * applyDmapSubVariables from the separately read keys and values. A Variable owns its sub
 * variables, its pointer, the two holders and any type that is not its inline one.
 */
#include "strova/Variable.h"

#include <cmath>
#include <limits>

#include "Internal.h"
#include "dorvik/Exception.h"

namespace strova
{
	namespace
	{
		bool isInteger(unsigned char code)
		{
			return code >= code::Int8 && code <= code::UInt64;
		}

		// Float to integer without undefined behaviour: NaN and values outside the range give the
		// "integer indefinite" of x86 (the lowest value of a signed type), and 0 for unsigned types.
		template <class I> I truncate(double value)
		{
			constexpr double low = (double)std::numeric_limits<I>::min();
			// 2^bits for unsigned, 2^(bits-1) for signed: both exact in double.
			constexpr double high = std::is_signed_v<I> ? -low : 2.0 * ((double)(std::numeric_limits<I>::max() / 2 + 1));
			// Between low - 1 and low the cast still truncates to a valid result: -0.5 becomes 0
			// for an unsigned type. For int64_t, low - 1.0 rounds back to low, which returns the
			// same minimum either way.
			if (std::isnan(value) || value <= low - 1.0 || value >= high)
			{
				return std::numeric_limits<I>::min();
			}
			return (I)value;
		}

		// One flag per thread. It is true outside serialisation calls; CallGuard clears it for the
		// length of a call.
		__attribute__((tls_model("initial-exec"))) thread_local bool elementsBound = true;

		// Stores v converted from the stored type S into the member of declared code target.
		template <class S> void store(S v, unsigned char target, void* address)
		{
			// The type of the converted argument decides how many bytes are written, so the cast
			// in each case must match the member's real type.
			auto put = [address](auto converted)
			{
				using D = decltype(converted);
				*static_cast<D*>(address) = converted;
			};
			if constexpr (std::is_integral_v<S>)
			{
				// Sign or zero extension by the stored type, then the low bits of the declared width.
				const uint64_t wide = std::is_signed_v<S> ? (uint64_t)(int64_t)v : (uint64_t)v;
				// An int8_t -1 is widened to all one bits and gives 4294967295 in a UInt32; an
				// int16_t 300 (0x012C) keeps 0x2C, which is 44, in an Int8.
				switch (target)
				{
				case code::Int8:
					return put((int8_t)wide);
				case code::UInt8:
					return put((uint8_t)wide);
				case code::Int16:
					return put((int16_t)wide);
				case code::UInt16:
					return put((uint16_t)wide);
				case code::Int32:
					return put((int32_t)wide);
				case code::UInt32:
					return put((uint32_t)wide);
				case code::Int64:
					return put((int64_t)wide);
				case code::UInt64:
					return put((uint64_t)wide);
				// A 64-bit integer reaches a float by way of a double.
				case code::Float:
					return put((float)(double)v);
				case code::Double:
					return put((double)v);
				// A code that is not numeric leaves the member untouched, and the address, which
				// may be null for such a code, is not used.
				default:
					return;
				}
			}
			else
			{
				const double d = (double)v;
				switch (target)
				{
				// The narrow types pass through int32_t and then keep the low bits: 300.7 becomes
				// 300 and then 44 in a UInt8. NaN becomes the lowest int32_t, whose low bits are
				// 0.
				case code::Int8:
					return put((int8_t)truncate<int32_t>(d));
				case code::UInt8:
					return put((uint8_t)truncate<int32_t>(d));
				case code::Int16:
					return put((int16_t)truncate<int32_t>(d));
				case code::UInt16:
					return put((uint16_t)truncate<int32_t>(d));
				case code::Int32:
					return put(truncate<int32_t>(d));
				case code::UInt32:
					return put(truncate<uint32_t>(d));
				case code::Int64:
					return put(truncate<int64_t>(d));
				case code::UInt64:
					return put(truncate<uint64_t>(d));
				case code::Float:
					return put((float)v);
				case code::Double:
					return put(d);
				default:
					return;
				}
			}
		}

		// Checks the declared key and value codes of a map member, key first.
		void checkMapTypes(const Variable& variable)
		{
			const unsigned char key = variable.type->subTypes[0]->getCode();
			// A map type with one sub type counts as having the value None, so it is refused
			// below.
			const unsigned char value = variable.type->subTypes.size() > 1 ? variable.type->subTypes[1]->getCode() : code::None;
			const bool keyAllowed = isInteger(key) || key == code::Float || key == code::Double || key == code::Dstr ||
			                        key == code::Dversion || key == code::Denum;
			if (!keyAllowed)
			{
				DORVIK_THROW(
				    dorvik::format("Subtype is not supported within dmap: %s; types: %02X %02X", variable.name.c_str(), key, value));
			}
			// These cases need no break because each one throws. Value codes not listed are
			// accepted.
			switch (value)
			{
			case code::None:
				DORVIK_THROW("dmap value cannot be None!");
			case code::Bool:
				DORVIK_THROW("dmap value cannot be Bool!");
			case code::ValueObject:
				DORVIK_THROW("dmap value cannot be ValueObject!");
			case code::Darray:
				DORVIK_THROW("dmap value cannot be Darray!");
			case code::Dmap:
				DORVIK_THROW("dmap value cannot be Dmap!");
			default:
				break;
			}
		}
	} // namespace

	namespace detail
	{
		// Affects the calling thread alone.
		void setElementBinding(bool bind)
		{
			elementsBound = bind;
		}

		template <class S> void storeCompatible(S value, unsigned char target, void* address)
		{
			store(value, target, address);
		}

		// The template body is in this source file, so other files can link only to the
		// instantiations listed here. A further stored type needs its own line.
		template void storeCompatible(int8_t, unsigned char, void*);
		template void storeCompatible(uint8_t, unsigned char, void*);
		template void storeCompatible(int16_t, unsigned char, void*);
		template void storeCompatible(uint16_t, unsigned char, void*);
		template void storeCompatible(int32_t, unsigned char, void*);
		template void storeCompatible(uint32_t, unsigned char, void*);
		template void storeCompatible(int64_t, unsigned char, void*);
		template void storeCompatible(uint64_t, unsigned char, void*);
		template void storeCompatible(float, unsigned char, void*);
		template void storeCompatible(double, unsigned char, void*);

		// The casts are unchecked: code must name the exact type the pointer was made for, or the
		// wrong memory is read. Codes without a case, such as containers and objects, give
		// nullptr.
		void* scalarAddress(Ptr* pointer, unsigned char code)
		{
			switch (code)
			{
			case code::Int8:
				return static_cast<VPtr<int8_t>*>(pointer)->value;
			case code::UInt8:
				return static_cast<VPtr<uint8_t>*>(pointer)->value;
			case code::Int16:
				return static_cast<VPtr<int16_t>*>(pointer)->value;
			case code::UInt16:
				return static_cast<VPtr<uint16_t>*>(pointer)->value;
			case code::Int32:
				return static_cast<VPtr<int32_t>*>(pointer)->value;
			case code::UInt32:
				return static_cast<VPtr<uint32_t>*>(pointer)->value;
			case code::Int64:
				return static_cast<VPtr<int64_t>*>(pointer)->value;
			case code::UInt64:
				return static_cast<VPtr<uint64_t>*>(pointer)->value;
			case code::Float:
				return static_cast<VPtr<float>*>(pointer)->value;
			case code::Double:
				return static_cast<VPtr<double>*>(pointer)->value;
			case code::Bool:
				return static_cast<VPtr<bool>*>(pointer)->value;
			case code::Dstr:
				return static_cast<VPtr<dstr>*>(pointer)->value;
			case code::Dversion:
				return static_cast<VPtr<dversion>*>(pointer)->value;
			case code::Mrect:
				return static_cast<VPtr<mrect>*>(pointer)->value;
			case code::Mvec2:
				return static_cast<VPtr<mvec2>*>(pointer)->value;
			case code::Mvec3:
				return static_cast<VPtr<mvec3>*>(pointer)->value;
			default:
				return nullptr;
			}
		}
	} // namespace detail

	// The type starts out as the member inlineType, which saves an allocation. The destructor
	// compares against that address to learn whether type must be deleted.
	Variable::Variable(const dstr& name) : name(name), type(&this->inlineType) {}

	Variable::Variable(dstr&& name) : name(std::move(name)), type(&this->inlineType) {}

	Variable::Variable(std::string_view name) : name(name), type(&this->inlineType) {}

	Variable::~Variable()
	{
		for (Variable* subVariable : this->subVariables)
		{
			delete subVariable;
		}
		if (this->type != &this->inlineType)
		{
			delete this->type;
		}
		delete this->pointer;
		delete this->keysHolder;
		delete this->valuesHolder;
	}

	void Variable::_bindElements(ArrayPtr* array, unsigned char elementCode)
	{
		// The size is recorded even when elements are not bound, so containerSize is right in both
		// modes.
		const int size = array->size();
		this->containerSize = (uint32_t)size;
		if (!elementsBound)
		{
			return;
		}
		for (int i = 0; i < size; ++i)
		{
			Variable* element = new Variable("");
			this->subVariables.add(element);
			element->type->setCode(elementCode);
			// The new element now owns this pointer and deletes it in its destructor; the elements
			// themselves are deleted through subVariables.
			element->pointer = array->element(i);
		}
	}

	// The stored code picks the branch, while the declared sub types are what gets checked. Codes
	// other than Darray and Dmap do nothing once the sub type test has passed. For an array,
	// containerSize must already hold the stored element count.
	void Variable::createSubVariables(Type::Identifier stored)
	{
		if (this->type->subTypes.size() == 0)
		{
			DORVIK_THROW("Variable type does not contain subtypes: " + this->name);
		}
		if (stored.value == code::Darray)
		{
			const unsigned char element = this->type->subTypes[0]->getCode();
			// Value objects in arrays are not supported: there is no way to create the right class for an element.
			const bool allowed = element != code::None && element != code::Bool && element != code::ValueObject &&
			                     element != code::Darray && element != code::Dmap;
			if (!allowed)
			{
				DORVIK_THROW(dorvik::format("Subtype is not supported within darray: %s; type: %02X", this->name.c_str(), element));
			}
			// The cast also gives null when no pointer was assigned, so both cases end in the
			// throw below.
			ArrayPtr* array = dynamic_cast<ArrayPtr*>(this->pointer);
			if (array == nullptr)
			{
				DORVIK_THROW("Variable is not bound to a darray: " + this->name);
			}
			if (array->size() != 0)
			{
				DORVIK_THROW("darray in default constructor not empty initially: " + this->name);
			}
			// The count is unsigned but grow takes an int: 0x80000000 would arrive there as a
			// negative number.
			if (this->containerSize > (uint32_t)std::numeric_limits<int>::max())
			{
				DORVIK_THROW(dorvik::format("darray too large: %s; size: %u", this->name.c_str(), this->containerSize));
			}
			array->grow((int)this->containerSize);
			this->_bindElements(array, element);
		}
		else if (stored.value == code::Dmap)
		{
			// Only the checks happen here. The entries can go in once all keys and values have
			// been read, through applyDmapSubVariables.
			checkMapTypes(*this);
			MapPtr* map = dynamic_cast<MapPtr*>(this->pointer);
			if (map == nullptr)
			{
				DORVIK_THROW("Variable is not bound to a dmap: " + this->name);
			}
			if (!map->empty())
			{
				DORVIK_THROW("dmap in default constructor not empty initially: " + this->name);
			}
		}
	}

	void Variable::applyDmapSubVariables(Type::Identifier stored)
	{
		darray<Serializable*> replaced;
		this->applyDmapSubVariables(stored, replaced);
	}

	// Needs keysHolder and valuesHolder to be filled. The types are checked again here, so the
	// call does not depend on createSubVariables having run.
	void Variable::applyDmapSubVariables(Type::Identifier stored, darray<Serializable*>& replaced)
	{
		if (stored.value != code::Dmap)
		{
			DORVIK_THROW("Variable type is not dmap!");
		}
		checkMapTypes(*this);
		MapPtr* map = dynamic_cast<MapPtr*>(this->pointer);
		if (map == nullptr)
		{
			DORVIK_THROW("Variable is not bound to a dmap: " + this->name);
		}
		map->apply(this->keysHolder, this->valuesHolder, replaced);
	}

	template <class S> void Variable::_loadCompatible(S value)
	{
		// S is the type the data was stored as, and the declared code chooses both the address and
		// the conversion, so the two cannot disagree about the member.
		store(value, this->type->getCode(), detail::scalarAddress(this->pointer, this->type->getCode()));
	}

	// The overload chosen by the caller fixes the stored type. An int16_t -7 for an Int32 member
	// is sign-extended and arrives as -7.
	void Variable::loadCompatible(const int8_t& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const uint8_t& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const int16_t& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const uint16_t& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const int32_t& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const uint32_t& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const int64_t& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const uint64_t& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const float& value)
	{
		this->_loadCompatible(value);
	}
	void Variable::loadCompatible(const double& value)
	{
		this->_loadCompatible(value);
	}
} // namespace strova
