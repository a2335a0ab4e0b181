return
{
	function()
		self:completeOrder()
	end,
}
