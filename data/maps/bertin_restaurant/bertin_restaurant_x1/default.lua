-- Only the soup pot is open.
kitchen.open({})
