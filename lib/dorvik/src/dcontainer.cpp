/*
 * Raises the container exceptions through plain functions, each passing its arguments on to the
 * exception it throws; none of them returns, so nothing after a call runs.
 */
#include "dorvik/dcontainer.h"

#include "dorvik/Exception.h"

namespace dorvik::detail
{
	void throwContainerIndex(int index, int line)
	{
		throw _ContainerIndexException(index, line);
	}

	void throwContainerEmpty(const char* operationName, int line)
	{
		throw _ContainerEmptyException(operationName, line);
	}

	void throwContainerElementNotFound(int line)
	{
		throw _ContainerElementNotFoundException(line);
	}

	void throwContainerRange(int start, int count, int line)
	{
		throw _ContainerRangeException(start, count, line);
	}
} // namespace dorvik::detail
